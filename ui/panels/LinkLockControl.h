// The padlock between the limiter's THRESHOLD and CEILING knobs, bound to Limiter Link: closed,
// in the accent and with short link lines towards both knobs while linked; open and grey
// otherwise. A click toggles it.
#pragma once

#include "framework/graphics/IControl.h"

namespace quistleden::controls::limiter_panel {

class LinkLockControl : public iplug::igraphics::IControl {
 public:
  LinkLockControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IColor& linkedColor,
                  const iplug::igraphics::IColor& idleColor, const iplug::igraphics::IColor& hoverColor);

  void Draw(iplug::igraphics::IGraphics& g) override;
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  // A double click is one click: its first press has toggled already.
  void OnMouseDblClick(float, float, const iplug::igraphics::IMouseMod&) override {}

  bool IsLinked() const { return GetValue() > 0.5; }

 private:
  iplug::igraphics::IColor mLinkedColor;
  iplug::igraphics::IColor mIdleColor;
  iplug::igraphics::IColor mHoverColor;
};

}  // namespace quistleden::controls::limiter_panel
