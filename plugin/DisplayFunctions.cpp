/*
 * Turns parameter values into short display texts. Each function formats the number, picks
 * decimals or a sign where its unit needs them, and passes the result to Assign, which adds the
 * suffix and enforces the length limit.
 */
#include "plugin/DisplayFunctions.h"

#include "framework/NumberText.h"

#include <cmath>
#include <string_view>

namespace elvarossine::plugin {

using iplug::FormatFixed;

namespace {

constexpr std::size_t kMaxDisplayBytes = 32;

// The cut comes after the suffix is appended, so an overlong number loses its unit first.
void Assign(std::string& text, std::string value, std::string_view suffix) {
  value += suffix;
  if (value.size() > kMaxDisplayBytes)
    value.resize(kMaxDisplayBytes);
  text = std::move(value);
}

} // namespace

void DisplayPercent(double value, std::string& text) { Assign(text, FormatFixed(value, 0), " %"); }

void DisplayMilliseconds(double value, std::string& text) {
  Assign(text, FormatFixed(value, value < 10.0 ? 1 : 0), " ms");
}

void DisplaySignedDb(double value, std::string& text) {
  std::string number = FormatFixed(value, 1);
  // Zero gets a plus too unless its text starts with a minus; infinities and NaN stay unsigned.
  if (!number.empty() && number[0] != '-' && std::isfinite(value))
    number.insert(number.begin(), '+');
  Assign(text, std::move(number), " dB");
}

void DisplayDb(double value, std::string& text) { Assign(text, FormatFixed(value, 1), " dB"); }

void DisplayFrequency(double value, std::string& text) {
  if (value < 1000.0)
    Assign(text, FormatFixed(value, 0), " Hz");
  else if (value < 10000.0)
    Assign(text, FormatFixed(value / 1000.0, 2), " kHz");
  else
    Assign(text, FormatFixed(value / 1000.0, 1), " kHz");
}

void DisplaySignedInteger(double value, std::string& text) {
  // Non-finite values and magnitudes from 1e15 up show as 0 instead of reaching lround.
  const long rounded = std::isfinite(value) && std::fabs(value) < 1e15 ? std::lround(value) : 0;
  std::string number = std::to_string(rounded);
  if (rounded > 0)
    number.insert(number.begin(), '+');
  Assign(text, std::move(number), "");
}

} // namespace elvarossine::plugin
