#pragma once

namespace elvarossine::dsp {

// Values of the Width Mode parameter.
enum WidthMode : int
{
  kWidthModeAuto = 0,   // decide by listening
  kWidthModeStereo = 1, // treat the source as stereo
  kWidthModeMono = 2    // treat the source as mono
};

// What the width processor currently treats the source as. Stereo and mono share the
// values of the corresponding modes, so a fixed mode can be published as a decision.
enum WidthDecision : int
{
  kWidthDecisionNone = 0, // AUTO is still listening; treated as stereo
  kWidthDecisionStereo = 1,
  kWidthDecisionMono = 2
};

struct WidthSettings
{
  float mAmount = 0.0f; // -1 (mono) .. 0 (unchanged) .. 1 (widest)
  WidthMode mMode = kWidthModeAuto;
};

} // namespace elvarossine::dsp
