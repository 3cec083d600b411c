/*
 * Copies input to output channel by channel, skipping channels whose two pointers are equal;
 * settings are stored without affecting the audio, and Reset has nothing to clear, so calls may
 * come in any order.
 */
#pragma once
// Stand-in smoother engine: passes audio through unchanged.

#include "dsp/SmootherSettings.h"

namespace elvarossine::dsp {

class SmootherEngine {
public:
  void SetSampleRate(double sampleRate) {
    (void)sampleRate;
    Reset();
  }
  void ApplySettings(const SmootherSettings& settings) { mSettings = settings; }
  void Reset() {}
  void Process(const double* const* inputs, double* const* outputs, int numChannels, int numFrames) {
    for (int c = 0; c < numChannels; ++c)
      if (inputs[c] != outputs[c])
        for (int i = 0; i < numFrames; ++i)
          outputs[c][i] = inputs[c][i];
  }

private:
  SmootherSettings mSettings;
};

} // namespace elvarossine::dsp
