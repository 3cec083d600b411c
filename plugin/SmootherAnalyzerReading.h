#pragma once

// What the smoother display shows: per display band how far the signal stands
// out of its neighbourhood and how much the current filter cuts, the largest
// cut, and whether the Smoother stage is running.

#include <array>

namespace elvarossine::plugin {

// Log-spaced display bands from 20 Hz to 20 kHz (the plug-in's analyzer band count).
inline constexpr int kReadingBandCount = 206;
// Taps of the kernel copy that the reading measures (the engine's kernel length).
inline constexpr int kReadingKernelTaps = 512;

struct SmootherAnalyzerReading {
  // Highest prominence over the band's bins at the last capture, dB; -100 for a
  // band without bins; 0 before the first capture.
  std::array<float, kReadingBandCount> bandLevelDb{};
  // Highest cut of the captured kernel over the band's bins, dB, never below 0.
  std::array<float, kReadingBandCount> bandReductionDb{};
  // Highest cut of the captured kernel over bins 1 ... 1024, dB, never below 0.
  float maxReductionDb = 0.0f;
  // The Smoother stage ran in the last processed block.
  bool active = false;
};

}  // namespace elvarossine::plugin
