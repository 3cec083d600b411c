#pragma once
// Settings record of the limiter (stand-in).

namespace elvarossine::dsp {

struct LimiterSettings {
  float mThresholdDb = 0.0f;
  float mCeilingDb = -2.0f;
  bool mHiQuality = false;
  bool mTruePeak = false;
};

} // namespace elvarossine::dsp
