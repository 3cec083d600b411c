/*
 * Adds a full-travel background arc to the framework's vector knob and leaves the value arc to the
 * base class.
 */
#include "ui/controls/RingKnobControl.h"

#include "framework/graphics/IGraphics.h"

namespace quistleden::controls {

using namespace iplug::igraphics;

RingKnobControl::RingKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueIsEditable, bool valueInWidget, float a1, float a2, float aAnchor,
                                 EDirection direction, double gearing, float trackSize, const IColor& trackColor)
    : IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, a1, a2, aAnchor, direction, gearing,
                    trackSize),
      mTrackColor(trackColor) {}

void RingKnobControl::DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius) {
  // With a track size of zero or less no ring is drawn, but the base call below still runs.
  if (mTrackSize > 0.f)
    g.DrawArc(mTrackColor, cx, cy, radius, mAngle1, mAngle2, &mBlend, mTrackSize);
  // Must come second, so that the value arc is painted over the ring and not hidden under it.
  IVKnobControl::DrawIndicatorTrack(g, angle, cx, cy, radius);
}

}  // namespace quistleden::controls
