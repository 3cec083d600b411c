// The smoother display's axes: log frequency from 20 Hz to 20 kHz across the
// width, and a dB axis from -20 to +15 dB whose 0 dB line sits at 55 % of the
// height, linear above and stretched near 0 dB below.
#pragma once

#include "framework/graphics/IGraphicsTypes.h"

namespace smoother_panel {

inline constexpr double kDisplayMinHz = 20.0;
inline constexpr double kDisplayMaxHz = 20000.0;
inline constexpr double kDisplayMinDb = -20.0;
inline constexpr double kDisplayMaxDb = 15.0;
// The 0 dB line as a fraction of the height from the top.
inline constexpr float kZeroDbFraction = 0.55f;
// Shape of the stretched lower scale: -v / kLowerKnee is mapped through log1p.
inline constexpr double kLowerKnee = 2.5;
inline constexpr int kDisplayBands = 206;

// x of a frequency (not clamped).
float FreqToX(const iplug::igraphics::IRECT& r, double hz);
// Frequency at x, the inverse of FreqToX with t = (x - L) / W clamped to 0 ... 1.
double XToFreq(const iplug::igraphics::IRECT& r, float x);
// y of a level, clamped to the axis.
float DbToY(const iplug::igraphics::IRECT& r, double db);
// Level at y, the inverse of DbToY without its clamp.
double YToDb(const iplug::igraphics::IRECT& r, float y);
// Centre frequency of display band i (0 ... 205).
double BandFreq(int band);

}  // namespace smoother_panel
