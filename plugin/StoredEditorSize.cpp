/*
 * Bounds editor sides and converts them between screen scales: 880 at scale 1.5 becomes 1320 and
 * converts back to 880, while zero or negative sides scale to 0.
 */
#include "plugin/StoredEditorSize.h"

#include <algorithm>
#include <cmath>

namespace elvarossine::plugin {

namespace {

int RoundBounded(float value) {
  // NaN fails the comparison and gives 0.
  if (!(value > 0.0f))
    return 0;
  return static_cast<int>(std::lroundf(std::min(value, kMaxScaledEditorSide)));
}

} // namespace

int BoundedStoredEditorSide(int side) { return std::min(side, kMaxStoredEditorSide); }

int ScaleEditorSide(int side, float scale) { return RoundBounded(static_cast<float>(side) * scale); }

int UnscaleEditorSide(int side, float scale) {
  // Written as a negated comparison so that NaN also falls back to 1.
  if (!(scale > 0.0f))
    scale = 1.0f;
  return RoundBounded(static_cast<float>(side) / scale);
}

} // namespace elvarossine::plugin
