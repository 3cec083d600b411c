// The translucent shades over the stage panels: one group per stage, dimming it while its stage
// is off, and one over the whole panel area while the plug-in is bypassed. The parameter hook
// shows and hides them afterwards by their groups (ui/ControlTag.h).
#pragma once

#include "framework/graphics/IGraphics.h"

namespace elvarossine::ui {

// Dims what lies beneath without hiding it.
inline constexpr iplug::igraphics::IColor kShadeColor{173, 20, 20, 20};

// Where the shades lie. The stage shades leave the title rows with their stage pills free (the
// pill stays readable and clickable); the bypass shade covers the whole panel area, title rows
// included, but not the header with the bypass pill.
inline constexpr iplug::igraphics::IRECT kSmootherShadeRects[] = {
    {28.f, 144.f, 852.f, 360.f},  // the display
    {14.f, 373.f, 352.f, 574.f},  // the knobs and node chips
};
inline constexpr iplug::igraphics::IRECT kWidthShadeRect{353.f, 418.f, 556.f, 574.f};
inline constexpr iplug::igraphics::IRECT kLimiterShadeRect{557.f, 418.f, 866.f, 574.f};
inline constexpr iplug::igraphics::IRECT kBypassShadeRect{14.f, 96.f, 866.f, 574.f};

struct ShadeContext {
  iplug::igraphics::IColor color;
  iplug::igraphics::IGraphics& g;
};

// A panel of the shade colour over the rectangle, in the group, without a tag, hidden unless
// shown. It ignores the mouse: the controls beneath stay usable while dimmed.
void AddShade(const ShadeContext& ctx, const iplug::igraphics::IRECT& bounds, const char* group, bool shown);

}  // namespace elvarossine::ui
