#pragma once
// Whether the parameters have left the values a preset was loaded or saved with. Plain values in,
// plain values out.

#include <vector>

namespace elvarossine::plugin {

// Largest change, relative to the value (or absolute below magnitude 1), that still counts as
// the preset's value: the round trip of a value through the host's normalised form stays inside.
inline constexpr double kPresetModifiedTolerance = 0.000001;

enum class SnapshotComparison { kSame, kLeft, kNotComparable };

// kNotComparable for an empty snapshot or one of another length (the mark stays as it is).
SnapshotComparison CompareWithSnapshot(const std::vector<double>& values, const std::vector<double>& snapshot);

} // namespace elvarossine::plugin
