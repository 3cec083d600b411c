#pragma once

// The display bands on the 2048-point spectrum grid: band i covers the bins
// lo[i] ... hi[i] (inclusive), centred on 20 * 1000^(i/205) Hz and reaching half
// a band to each side; 1 <= lo[i] <= hi[i] <= 1024.

#include <array>
#include <cstdint>

#include "plugin/SmootherAnalyzerReading.h"

namespace elvarossine::plugin {

struct AnalyzerBandTable {
  std::array<std::int32_t, kReadingBandCount> lo{};
  std::array<std::int32_t, kReadingBandCount> hi{};
};

// The table for a sample rate (Hz).
AnalyzerBandTable BuildAnalyzerBandTable(double sampleRate);

}  // namespace elvarossine::plugin
