#pragma once
// The joint move of the linked limiter Threshold and Ceiling: both move by the same number of
// decibels, limited so that both stay inside their common range. Plain values in, plain values out.

namespace elvarossine::plugin {

// The range both linked parameters share, in dB.
inline constexpr double kLinkedLimiterMinDb = -30.0;
inline constexpr double kLinkedLimiterMaxDb = 0.0;
// A difference between a parameter and its reference beyond this means something other than
// the link moved the parameter.
inline constexpr double kLinkReferenceTolerance = 0.000001;

struct LinkedLimiterValues {
  double threshold = 0.0;
  double ceiling = 0.0;
};

// Moves the reference pair (threshold, ceiling) by delta dB, limited so that neither leaves the
// range: a delta below the room under the lower value, or above the room over the higher one,
// is cut to that room.
LinkedLimiterValues MoveLinkedLimiterValues(double threshold, double ceiling, double delta);

} // namespace elvarossine::plugin
