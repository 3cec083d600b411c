#include "plugin/AnalyzerBandTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace elvarossine::plugin {

namespace {

constexpr std::int32_t kLastBin = 1024;

// Nearest integer, halves away from zero; a value that is not finite or does
// not fit an int gives 0.
std::int32_t RoundOrZero(double v) {
  if (!std::isfinite(v) || v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()) ||
      v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return 0;
  }
  return static_cast<std::int32_t>(std::lround(v));
}

}  // namespace

AnalyzerBandTable BuildAnalyzerBandTable(double sampleRate) {
  AnalyzerBandTable table;
  const double binHz = sampleRate / 2048.0;
  const double last = static_cast<double>(kReadingBandCount - 1);
  for (int i = 0; i < kReadingBandCount; ++i) {
    const double band = static_cast<double>(i);
    const std::int32_t lo =
        std::clamp(RoundOrZero(20.0 * std::pow(1000.0, (band - 0.5) / last) / binHz), 1, kLastBin);
    const std::int32_t x = RoundOrZero(20.0 * std::pow(1000.0, (band + 0.5) / last) / binHz) - 1;
    table.lo[i] = lo;
    table.hi[i] = x > kLastBin ? kLastBin : std::max(x, lo);
  }
  return table;
}

}  // namespace elvarossine::plugin
