// A filled rectangle, optionally framed.
#pragma once

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"

namespace iplug::igraphics {

class IPanelControl : public IControl {
 public:
  IPanelControl(const IRECT& bounds, const IColor& color, bool drawFrame = false)
      : IControl(bounds), mColor(color), mDrawFrame(drawFrame) {}

  void Draw(IGraphics& g) override {
    if (mColor.A > 0)
      g.FillRect(mColor, mRECT, &mBlend);
    if (mDrawFrame)
      g.DrawRect(COLOR_DARK_GRAY, mRECT.GetPadded(-0.5f), &mBlend);
  }
  void SetPanelColor(const IColor& color) { mColor = color; SetDirty(false); }

 private:
  IColor mColor;
  bool mDrawFrame;
};

}  // namespace iplug::igraphics
