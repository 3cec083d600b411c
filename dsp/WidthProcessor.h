/*
 * Copies two channels from input to output, while the stored settings and mono flag leave the
 * samples untouched. Nothing here assigns the decision, so GetDecision keeps returning
 * kWidthDecisionNone.
 */
#pragma once
// Stand-in width processor: passes audio through unchanged.

#include "dsp/WidthSettings.h"

namespace elvarossine::dsp {

class WidthProcessor {
public:
  void SetSampleRate(double sampleRate) {
    (void)sampleRate;
    Reset();
  }
  void ApplySettings(const WidthSettings& settings) { mSettings = settings; }
  void Reset() {}
  void ClearState() {}
  void SetMonoInput(bool monoInput) { mMonoInput = monoInput; }
  void Process(const double* const* inputs, double* const* outputs, int numFrames) {
    // Both arrays need two valid channel pointers, even when the mono flag is set. A channel whose
    // input and output share a buffer is already in place.
    for (int c = 0; c < 2; ++c)
      if (inputs[c] != outputs[c])
        for (int i = 0; i < numFrames; ++i)
          outputs[c][i] = inputs[c][i];
  }
  WidthDecision GetDecision() const { return mDecision; }
  const WidthSettings& GetSettings() const { return mSettings; }
  bool GetMonoInput() const { return mMonoInput; }

private:
  WidthSettings mSettings;
  bool mMonoInput = false;
  WidthDecision mDecision = kWidthDecisionNone;
};

} // namespace elvarossine::dsp
