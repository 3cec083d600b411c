/*
 * Both values take the same clamped step, so the distance between them is kept.
 */
#include "plugin/LimiterLinkMove.h"

#include <algorithm>

namespace elvarossine::plugin {

LinkedLimiterValues MoveLinkedLimiterValues(double threshold, double ceiling, double delta) {
  const double lo = kLinkedLimiterMinDb - std::min(threshold, ceiling);
  const double hi = kLinkedLimiterMaxDb - std::max(threshold, ceiling);
  // Threshold -6 and ceiling -2 with delta 5: hi is 2, so the result is -4 and 0.
  const double d = delta > hi ? hi : std::max(lo, delta);
  return {threshold + d, ceiling + d};
}

} // namespace elvarossine::plugin
