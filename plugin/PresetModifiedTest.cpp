/*
 * Compares two parameter lists position by position and stops at the first difference beyond the
 * tolerance.
 */
#include "plugin/PresetModifiedTest.h"

#include <algorithm>
#include <cmath>

namespace elvarossine::plugin {

SnapshotComparison CompareWithSnapshot(const std::vector<double>& values, const std::vector<double>& snapshot) {
  if (snapshot.empty() || snapshot.size() != values.size())
    return SnapshotComparison::kNotComparable;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A value of 1000 may differ by 0.001; a value of 0.2 uses the floor of 1 and may differ by
    // 0.000001.
    if (std::fabs(values[i] - snapshot[i]) > std::max(std::fabs(values[i]), 1.0) * kPresetModifiedTolerance)
      return SnapshotComparison::kLeft;
  }
  return SnapshotComparison::kSame;
}

} // namespace elvarossine::plugin
