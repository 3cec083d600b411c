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
};

} // namespace elvarossine::plugin
