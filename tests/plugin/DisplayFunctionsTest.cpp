/*
 * Checks the text that the display functions produce for single values. Each row of the table
 * pairs a function with a value and the expected text, and one parameterized body runs them all,
 * so a new case needs only a new row.
 */
#include "plugin/DisplayFunctions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

using namespace elvarossine::plugin;

namespace {

struct DisplayCase {
  void (*display)(double, std::string&);
  double value;
  const char* text;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DisplayCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.value << " reads " << c.text; }

class DisplayTexts : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTexts, ReadAsTheEditorShowsThem) {
  const auto& c = GetParam();
  // Starting from a filled string shows that the function replaces the text and does not append to
  // it.
  std::string text = "old";
  c.display(c.value, text);
  EXPECT_EQ(text, c.text) << c.value;
  EXPECT_LE(text.size(), 32u);
}

// The rows sit around the switching points. The unit follows the unrounded value: 999.6 reads 1000
// Hz, while 1000 reads 1.00 kHz. 9.95 has no exact binary form and lies just below, hence 9.9 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayTexts,
    ::testing::Values(DisplayCase{DisplayFrequency, 999.4, "999 Hz"}, DisplayCase{DisplayFrequency, 999.6, "1000 Hz"},
                      DisplayCase{DisplayFrequency, 1000, "1.00 kHz"}, DisplayCase{DisplayFrequency, 9999, "10.00 kHz"},
                      DisplayCase{DisplayFrequency, 10000, "10.0 kHz"}, DisplayCase{DisplayFrequency, 20000, "20.0 kHz"},
                      DisplayCase{DisplayFrequency, 20, "20 Hz"},
                      DisplayCase{DisplayMilliseconds, 9.95, "9.9 ms"}, DisplayCase{DisplayMilliseconds, 9.96, "10.0 ms"},
                      DisplayCase{DisplayMilliseconds, 10, "10 ms"}, DisplayCase{DisplayMilliseconds, 0.5, "0.5 ms"},
                      DisplayCase{DisplayMilliseconds, 44.7999992370605, "45 ms"},
                      DisplayCase{DisplaySignedInteger, 0.4, "0"}, DisplayCase{DisplaySignedInteger, 0.5, "+1"},
                      DisplayCase{DisplaySignedInteger, -0.5, "-1"}, DisplayCase{DisplaySignedInteger, 100, "+100"},
                      DisplayCase{DisplaySignedInteger, -100, "-100"},
                      DisplayCase{DisplayPercent, 60.0000023841858, "60 %"}, DisplayCase{DisplayPercent, 0, "0 %"},
                      DisplayCase{DisplayPercent, 99.5, "100 %"},
                      DisplayCase{DisplaySignedDb, 12, "+12.0 dB"}, DisplayCase{DisplaySignedDb, 0, "+0.0 dB"},
                      DisplayCase{DisplaySignedDb, 3.25, "+3.2 dB"},
                      DisplayCase{DisplayDb, -2, "-2.0 dB"}, DisplayCase{DisplayDb, 0, "0.0 dB"},
                      DisplayCase{DisplayDb, -29.95, "-29.9 dB"}));

} // namespace
