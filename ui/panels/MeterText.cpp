/*
 * Formats meter values as short strings, choosing the sign separately from the digits so that
 * negative numbers can carry the typographic minus.
 */
#include "ui/panels/MeterText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace quistleden::controls::limiter_panel {

std::string FormatOneDecimal(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 1);
  std::string text(buffer, result.ptr);
  // A value such as -0.04 rounds to "-0.0"; the sign is dropped.
  return text == "-0.0" ? "0.0" : text;
}

std::string ReductionValueText(float peakDb) {
  if (peakDb < 0.05f)
    return "0.0";
  return kMinusSign + FormatOneDecimal(peakDb);
}

std::string OutputValueText(float peakDb) {
  if (peakDb <= -59.5f)
    return "-inf";
  // -12.34 prints as 12.3 after the minus sign, while -0.03 is raised to 0 below and prints "0.0".
  if (peakDb < -0.05f)
    return kMinusSign + FormatOneDecimal(-peakDb);
  return FormatOneDecimal(std::max(peakDb, 0.f));
}

std::string ScaleMarkText(int markDb) {
  if (markDb == 0)
    return "0";
  return kMinusSign + std::to_string(std::abs(markDb));
}

}  // namespace quistleden::controls::limiter_panel
