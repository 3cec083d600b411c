// The numbers the limiter meters print, independent of the process locale. Negative values use
// the minus sign U+2212; the output meter's silence reads "-inf" with an ASCII hyphen.
#pragma once

#include <string>

namespace quistleden::controls::limiter_panel {

inline constexpr const char* kMinusSign = "\xE2\x88\x92";

// One decimal, rounded.
std::string FormatOneDecimal(float value);
// The held gain reduction: "0.0" below 0.05 dB, else the reduction after a minus sign.
std::string ReductionValueText(float peakDb);
// The held output peak: "-inf" at -59.5 dB and below, a minus sign below -0.05 dB, no sign above.
std::string OutputValueText(float peakDb);
// A scale mark: "0", or the magnitude after a minus sign.
std::string ScaleMarkText(int markDb);

}  // namespace quistleden::controls::limiter_panel
