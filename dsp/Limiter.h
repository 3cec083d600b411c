/*
 * Copies up to two channels from input to output, and to the dry buffers when given, without delay
 * or gain. Both processing calls share one copy routine; settings and the meter flag are stored
 * without touching the audio.
 */
#pragma once
// Stand-in limiter: passes audio through unchanged, with no delay.

#include "dsp/LimiterSettings.h"

#include <cmath>

namespace elvarossine::dsp {

class Limiter {
public:
  void SetSampleRate(double sampleRate) {
    // A rate of zero, below zero or NaN counts as 48000, which gives 72; 44100 gives 66.
    mLookAhead = static_cast<int>(std::lround(0.0015 * (sampleRate > 0.0 ? sampleRate : 48000.0)));
    Reset();
  }
  void ApplySettings(const LimiterSettings& settings) { mSettings = settings; }
  void Reset() {}
  void RestartDelayLine() {}
  void SilenceForLatency() {}
  int GetLookAhead() const { return mLookAhead; }
  void SetMeterTruePeak(bool on) { mMeterTruePeak = on; }
  void TakeMeterValues(float& gainReductionDb, float& outputPeak) {
    gainReductionDb = 0.0f;
    outputPeak = 0.0f;
  }
  void Process(const double* const* inputs, double* const* outputs, int numChannels, int numFrames, double* const* dry) {
    PassThrough(inputs, outputs, numChannels, numFrames, dry);
  }
  void ProcessDelayOnly(const double* const* inputs, double* const* outputs, int numChannels, int numFrames, double* const* dry) {
    PassThrough(inputs, outputs, numChannels, numFrames, dry);
  }

private:
  static void PassThrough(const double* const* inputs, double* const* outputs, int numChannels, int numFrames, double* const* dry) {
    const int n = numChannels > 2 ? 2 : numChannels;
    for (int i = 0; i < numFrames; ++i)
      for (int c = 0; c < n; ++c) {
        // Read before either write, so the outputs may be the same buffers as the inputs.
        const double x = inputs[c][i];
        if (dry)
          dry[c][i] = x;
        outputs[c][i] = x;
      }
  }

  LimiterSettings mSettings;
  // Equals the 48 kHz result, so the getter is meaningful before SetSampleRate.
  int mLookAhead = 72;
  bool mMeterTruePeak = false;
};

} // namespace elvarossine::dsp
