#pragma once
// The on/off crossfade of one stage: how much of the stage's output is heard, moving towards
// its target by a fixed step per sample. Audio thread (OnReset sets it outside a block).

namespace elvarossine::plugin {

// Crossfade time of a stage switched on or off.
inline constexpr double kStageFadeSeconds = 0.02;
// The step at 48000 Hz, which a fade uses until OnReset prepares the real rate.
inline constexpr double kStageFadeStepAt48000 = 1.0 / (48000.0 * kStageFadeSeconds);

struct StageFade {
  double step = kStageFadeStepAt48000; // change of value per sample: 1 / (fade time * sample rate)
  double value = 1.0;        // 0 .. 1
  bool target = true;        // the stage should be on
  bool active = true;        // the stage runs in this block

  // Moves value one step towards the target; returns the new value.
  double Advance() {
    if (target)
      value = value + step < 1.0 ? value + step : 1.0;
    else
      value = value - step > 0.0 ? value - step : 0.0;
    return value;
  }

  // Stands at its end value for the target, with no fade in progress.
  void Settle(bool on) {
    value = on ? 1.0 : 0.0;
    target = on;
    active = on;
  }

  // The dry sample x blended with the processed sample w by the fade value v.
  static double Crossfade(double x, double w, double v) {
    if (v >= 1.0)
      return w;
    if (v <= 0.0)
      return x;
    return x + (w - x) * v;
  }

  // At the start of a block: takes the target for this block and decides whether the stage
  // runs (on, or still fading out). Returns true when it runs after not running in the block
  // before, so its history must be cleared first.
  bool BeginBlock(bool on) {
    target = on;
    const bool wasActive = active;
    active = target || value > 0.0;
    return active && !wasActive;
  }

  // Stands at full on with the target on: the fade stays there, and mixing leaves the processed
  // samples exactly as they are, so a stage in this state needs neither a dry copy nor a mix.
  bool IsSettledOn() const { return target && value >= 1.0; }

  // Blends each channel's processed samples (wet, overwritten) with its dry samples, the fade
  // moving one step per sample.
  void Mix(const double* const* dry, double* const* wet, int nChannels, int nFrames) {
    for (int i = 0; i < nFrames; ++i) {
      const double v = Advance();
      for (int c = 0; c < nChannels; ++c)
        wet[c][i] = Crossfade(dry[c][i], wet[c][i], v);
    }
  }
};

} // namespace elvarossine::plugin
