/*
 * Maps frequency to x and level to y and back for one rectangle, without state, so drawing and
 * mouse editing share the same axes.
 */
#include "ui/panels/SmootherDisplayGeometry.h"

#include <algorithm>
#include <cmath>

namespace smoother_panel {

using iplug::igraphics::IRECT;

namespace {
// A natural logarithm, ln 1000 or about 6.91; FreqToX must use the same base for the ratio to end
// at 1.
const double kDecades = std::log(kDisplayMaxHz / kDisplayMinHz);
// ln 9, about 2.197, which puts -20 dB exactly on the bottom edge.
const double kLowerSpan = std::log1p(-kDisplayMinDb / kLowerKnee);
float ZeroY(const IRECT& r) { return r.T + kZeroDbFraction * r.H(); }
}  // namespace

float FreqToX(const IRECT& r, double hz) {
  return r.L + r.W() * static_cast<float>(std::log(hz / kDisplayMinHz) / kDecades);
}

double XToFreq(const IRECT& r, float x) {
  const double t = std::clamp(static_cast<double>((x - r.L) / r.W()), 0.0, 1.0);
  return kDisplayMinHz * std::pow(kDisplayMaxHz / kDisplayMinHz, t);
}

float DbToY(const IRECT& r, double db) {
  const double v = std::clamp(db, kDisplayMinDb, kDisplayMaxDb);
  const float z = ZeroY(r);
  if (v >= 0.0)
    return static_cast<float>(z - (z - r.T) * v / kDisplayMaxDb);
  // -2.5 dB already takes ln 2 / ln 9, about 32 %, of the lower part.
  return static_cast<float>(z + (r.B - z) * std::log1p(-v / kLowerKnee) / kLowerSpan);
}

double YToDb(const IRECT& r, float y) {
  const float z = ZeroY(r);
  if (y <= z)
    return static_cast<double>(z - y) / (z - r.T) * kDisplayMaxDb;
  return -kLowerKnee * std::expm1(kLowerSpan * (y - z) / (r.B - z));
}

double BandFreq(int band) {
  return kDisplayMinHz * std::pow(kDisplayMaxHz / kDisplayMinHz, band / static_cast<double>(kDisplayBands - 1));
}

}  // namespace smoother_panel
