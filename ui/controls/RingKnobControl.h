// The framework's vector knob with the whole travel drawn as a faint ring behind the value arc,
// so that the arc reads as a part of a ring. Editor thread only.
#pragma once

#include "framework/graphics/IVKnobControl.h"

namespace quistleden::controls {

class RingKnobControl : public iplug::igraphics::IVKnobControl {
 public:
  RingKnobControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label,
                  const iplug::igraphics::IVStyle& style, bool valueIsEditable, bool valueInWidget, float a1, float a2,
                  float aAnchor, iplug::igraphics::EDirection direction, double gearing, float trackSize,
                  const iplug::igraphics::IColor& trackColor);

  void DrawIndicatorTrack(iplug::igraphics::IGraphics& g, float angle, float cx, float cy, float radius) override;

 private:
  iplug::igraphics::IColor mTrackColor;
};

}  // namespace quistleden::controls
