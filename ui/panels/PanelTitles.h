// Text styles the stage panels share: panel titles and the stage pills' labels.
#pragma once

#include "framework/graphics/IText.h"

namespace elvarossine::ui::panels {

inline iplug::igraphics::IText PanelTitleText() {
  return iplug::igraphics::IText(19.f, iplug::igraphics::IColor(255, 250, 250, 250), "RobotoCondensed-Bold",
                                 iplug::igraphics::EAlign::Near, iplug::igraphics::EVAlign::Middle);
}

inline iplug::igraphics::IText StagePillText() {
  return iplug::igraphics::IText(11.f, iplug::igraphics::IColor(255, 250, 250, 250), "Roboto-Regular",
                                 iplug::igraphics::EAlign::Center, iplug::igraphics::EVAlign::Middle);
}

}  // namespace elvarossine::ui::panels
