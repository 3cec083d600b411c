// Draws an SVG scaled into the control's rectangle.
#pragma once

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ISVG.h"

namespace iplug::igraphics {

class ISVGControl : public IControl {
 public:
  // The layer flag is accepted for compatibility; the SVG is cached as an image per size anyway.
  ISVGControl(const IRECT& bounds, const ISVG& svg, bool useLayer = false) : IControl(bounds), mSVG(svg), mUseLayer(useLayer) {}

  void Draw(IGraphics& g) override { g.DrawSVG(mSVG, mRECT, &mBlend); }

 private:
  ISVG mSVG;
  bool mUseLayer;
};

}  // namespace iplug::igraphics
