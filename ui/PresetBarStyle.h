// The look of the preset bar: fixed colours (the bar does not follow the theme's accent), its
// text style and margins.
#pragma once

#include <string>

#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IText.h"

namespace quistleden::controls {

struct PresetBarStyle {
  iplug::igraphics::IColor mFieldColor{255, 20, 20, 20};
  iplug::igraphics::IColor mFrameColor{77, 250, 250, 250};
  iplug::igraphics::IColor mTextColor{255, 250, 250, 250};
  iplug::igraphics::IColor mDimColor{107, 250, 250, 250};
  iplug::igraphics::IColor mHoverColor{20, 250, 250, 250};
  iplug::igraphics::IColor mWarnColor{255, 255, 157, 46};
  // Every text of the bar; its text-entry colours serve the "Save as" entry.
  iplug::igraphics::IText mText{11.f,
                                iplug::igraphics::IColor(255, 250, 250, 250),
                                "Roboto-Regular",
                                iplug::igraphics::EAlign::Center,
                                iplug::igraphics::EVAlign::Middle,
                                0.f,
                                iplug::igraphics::IColor(255, 30, 30, 30),
                                iplug::igraphics::IColor(255, 250, 250, 250)};
  // Size factor of the name field (210), the "Save as" entry's minimum width (220) and the label (120).
  float mScale = 1.f;
  // Optional label at the left end; shifts the parts right when set.
  std::string mLabel;
  iplug::igraphics::IColor mBarColor{255, 17, 17, 17};
  iplug::igraphics::IColor mLineColor{26, 250, 250, 250};
  // The previous arrow's glyph starts exactly at the left margin, the settings icon ends at the right one.
  float mPadLeft = 28.f;
  float mPadRight = 28.f;
};

}  // namespace quistleden::controls
