#pragma once
// Settings record and mode enumerations of the width processor (stand-in).

namespace elvarossine::dsp {

enum WidthMode { kWidthModeAuto = 0, kWidthModeStereo = 1, kWidthModeMono = 2 };
enum WidthDecision { kWidthDecisionNone = 0, kWidthDecisionStereo = 1, kWidthDecisionMono = 2 };

struct WidthSettings {
  float mAmount = 0.0f;
  WidthMode mMode = kWidthModeAuto;
};

} // namespace elvarossine::dsp
