// Texts into values, as a host turns what a user types (or what the plug-in itself showed) into a
// parameter value: every display text reads back to its value, units are understood where they
// belong, and a text that is no value of the parameter is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/Utf16.h"

namespace elvtest {
namespace {

using elvarossine::host::Utf16ToUtf8;
using elvarossine::host::Utf8ToUtf16;

const std::string kMinusSign = "\xE2\x88\x92";

class ParameterText : public ::testing::Test {
 protected:
  Vst::IEditController* Controller() const { return mSession.Controller(); }
  Vst::ParamID Id(int index) const { return mSession.Id(index); }
  double Plain(int index, double normalized) const {
    return Controller()->normalizedParamToPlain(Id(index), normalized);
  }

  std::string TextOf(int index, double normalized) const {
    Vst::String128 text{};
    EXPECT_EQ(Controller()->getParamStringByValue(Id(index), normalized, text), Steinberg::kResultOk);
    return Utf16ToUtf8(text, 128);
  }

  // The normalised value the controller reads from the text, or nothing when it refuses it.
  std::optional<double> ValueOf(int index, const std::string& text) const {
    Vst::String128 wide{};
    Utf8ToUtf16(text, wide, 128);
    constexpr double kUntouched = -7.0;
    Vst::ParamValue normalized = kUntouched;
    const auto result = Controller()->getParamValueByString(Id(index), wide, normalized);
    if (result != Steinberg::kResultOk) {
      EXPECT_EQ(result, Steinberg::kResultFalse) << "\"" << text << "\"";
      EXPECT_EQ(normalized, kUntouched) << "a refused text gives back no value";
      return std::nullopt;
    }
    return normalized;
  }

  PluginSession mSession;
};

// How far a value may lie from the number a text shows: half a unit of the text's last digit,
// in the parameter's units ("2.50 kHz" shows steps of 10 Hz, "+6.5 dB" of 0.1 dB). On/off and
// list texts, which show no number, must come back exactly.
double TextResolution(const std::string& text) {
  const std::size_t first = text.find_first_of("0123456789");
  if (first == std::string::npos) return 0.0;
  const std::size_t point = text.find('.', first);
  int decimals = 0;
  if (point != std::string::npos)
    for (std::size_t i = point + 1; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      ++decimals;
  const double multiplier = text.find("kHz") != std::string::npos ? 1000.0 : 1.0;
  return 0.5 * std::pow(10.0, -decimals) * multiplier;
}

std::string WithMinusSign(std::string text) {
  const std::size_t at = text.find('-');
  if (at != std::string::npos) text.replace(at, 1, kMinusSign);
  return text;
}

TEST_F(ParameterText, EveryDisplayTextReadsBackToItsValue) {
  // Across each range, its ends, and both sides of the display's changes of form (999.6 Hz shows
  // as "1000 Hz", 9999 Hz as "10.00 kHz", 9.96 ms as "10.0 ms").
  const double points[] = {0.0, 0.013, 0.1, 0.25, 1.0 / 3.0, 0.5, 0.5001, 2.0 / 3.0, 0.8, 0.97, 1.0};
  for (int index = 0; index < kNumParams; ++index)
    for (double n : points) {
      const std::string text = TextOf(index, n);
      SCOPED_TRACE("parameter " + std::to_string(index) + " at " + std::to_string(n) + ": \"" + text + "\"");
      const auto back = ValueOf(index, text);
      ASSERT_TRUE(back) << "its own text is refused";
      const double plain = Plain(index, n);
      const double tolerance = TextResolution(text) * (1.0 + 1e-9) + 1e-12 * std::max(1.0, std::abs(plain));
      EXPECT_LE(std::abs(Plain(index, *back) - plain), tolerance) << "reads back as " << Plain(index, *back);
      if (text.find('-') != std::string::npos) {
        const auto typographic = ValueOf(index, WithMinusSign(text));
        ASSERT_TRUE(typographic) << "the same text with U+2212 is refused";
        EXPECT_EQ(*typographic, *back);
      }
    }
  const std::pair<int, double> edges[] = {{kNode1Freq, 999.4}, {kNode1Freq, 999.6},    {kNode1Freq, 9999},
                                          {kNode1Freq, 9995.5}, {kSmootherAttack, 9.94}, {kSmootherAttack, 9.96},
                                          {kWidth, -0.6},       {kWidth, 0.6},           {kWidth, -99.6}};
  for (const auto& [index, plainValue] : edges) {
    const double n = Controller()->plainParamToNormalized(Id(index), plainValue);
    const std::string text = TextOf(index, n);
    SCOPED_TRACE("parameter " + std::to_string(index) + " at " + std::to_string(plainValue) + ": \"" + text + "\"");
    const auto back = ValueOf(index, text);
    ASSERT_TRUE(back);
    EXPECT_LE(std::abs(Plain(index, *back) - Plain(index, n)), TextResolution(text) * (1.0 + 1e-9) + 1e-9);
  }
}

struct Typed {
  int index;
  const char* text;
  double plain;
};

TEST_F(ParameterText, UnitsAndTheThousandsSuffixAreUnderstoodWhereTheyBelong) {
  const std::string minus6 = kMinusSign + "6 dB";
  const Typed cases[] = {
      {kNode1Freq, "2.5k", 2500},        {kNode1Freq, "2500 Hz", 2500},   {kNode1Freq, "2.5 kHz", 2500},
      {kNode1Freq, "2.50 kHz", 2500},    {kNode1Freq, "10.0 kHz", 10000}, {kNode1Freq, "2500", 2500},
      {kNode1Freq, "440hz", 440},        {kLimiterCeiling, "-6 dB", -6},  {kLimiterCeiling, minus6.c_str(), -6},
      {kLimiterCeiling, "-6dB", -6},     {kLimiterCeiling, "-6", -6},     {kNode1Threshold, "+6.5 dB", 6.5},
      {kSmootherAttack, "12.5 ms", 12.5}, {kSmootherRelease, "250ms", 250}, {kSmootherDepth, "35 %", 35},
      {kNode1Depth, "35%", 35},          {kWidth, "-40", -40},            {kWidth, "+40", 40},
      {kNode1Q, "1,5", 1.5},             {kWidthMode, "MONO", 2},         {kLimiterTruePeak, "on", 1},
      {kLimiterTruePeak, "1", 1},        {kLimiterCeiling, "-60 dB", -30}, // clamped, like every value set
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("parameter ") + std::to_string(c.index) + ": \"" + c.text + "\"");
    const auto value = ValueOf(c.index, c.text);
    ASSERT_TRUE(value) << "refused";
    EXPECT_NEAR(Plain(c.index, *value), c.plain, 1e-6 * std::max(1.0, std::abs(c.plain)));
  }
}

TEST_F(ParameterText, TextsThatAreNoValueOfTheParameterAreRefusedAndChangeNothing) {
  const std::pair<int, const char*> refused[] = {
      {kNode1Freq, ""},           {kNode1Freq, "loud"},        {kNode1Freq, "Hz"},       {kNode1Freq, "-"},
      {kNode1Freq, "."},          {kNode1Freq, "5 dB"},        {kNode1Freq, "2.5 ms"},   {kNode1Freq, "2.5 kHz more"},
      {kLimiterCeiling, "3 Hz"},  {kLimiterCeiling, "-6k"},    {kLimiterCeiling, "-6 %"}, {kSmootherAttack, "12 %"},
      {kSmootherAttack, "1 kHz"}, {kSmootherDepth, "35 ms"},   {kNode1Threshold, "6 Hz"}, {kWidth, "40 %"},
      {kWidth, "40 dB"},          {kNode1Q, "1.5 Hz"},         {kWidthMode, "1 dB"},     {kWidthMode, "wide"},
      {kLimiterTruePeak, "yes"},  {kLimiterTruePeak, "1 ms"},
  };
  for (const auto& [index, text] : refused) {
    SCOPED_TRACE(std::string("parameter ") + std::to_string(index) + ": \"" + text + "\"");
    const double before = Controller()->getParamNormalized(Id(index));
    EXPECT_FALSE(ValueOf(index, text));
    EXPECT_EQ(Controller()->getParamNormalized(Id(index)), before);
  }
}

}  // namespace
}  // namespace elvtest
