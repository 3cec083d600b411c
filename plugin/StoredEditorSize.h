#pragma once
// Editor sizes on their way into and out of the state chunk: a side at screen scale 1 and the
// window's side at a screen scale. A size read from a state is outside input, so it is bounded
// before anything multiplies or converts it.

namespace elvarossine::plugin {

// Far above any window this editor can have (its largest side is 1760 at screen scale 1); a
// larger stored side is taken as this one.
inline constexpr int kMaxStoredEditorSide = 16384;
// Bound of a scaled side, so that the rounding to an int can never overflow.
inline constexpr float kMaxScaledEditorSide = 1.0e6f;

// The side as stored, with its upper bound; 0 and negative sides pass (they mean "no size").
int BoundedStoredEditorSide(int side);
// side x scale rounded to the nearest int (halves away from zero), in single precision, within
// 0 ... kMaxScaledEditorSide.
int ScaleEditorSide(int side, float scale);
// side / scale rounded the same way; a scale that is not above 0 counts as 1.
int UnscaleEditorSide(int side, float scale);

} // namespace elvarossine::plugin
