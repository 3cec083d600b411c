#pragma once

namespace elvarossine::dsp {

// The Ceiling a new instance starts with, dB.
inline constexpr float kLimiterDefaultCeilingDb = -2.0f;

struct LimiterSettings {
  // The input is raised by mCeilingDb - mThresholdDb, so a peak at the threshold reaches
  // the ceiling.
  float mThresholdDb = 0.0f;                   // -30 .. 0
  float mCeilingDb = kLimiterDefaultCeilingDb; // -30 .. 0, the highest output level
  bool mHiQuality = false;                     // look-ahead
  bool mTruePeak = false;                      // true-peak detection, with look-ahead
};

} // namespace elvarossine::dsp
