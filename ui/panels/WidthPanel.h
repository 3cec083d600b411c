// The WIDTH panel's controls at their places in the editor: title, stage pill, knob with its
// value caption, mode switch and the decided-mode readout.
#pragma once

#include "framework/graphics/IGraphics.h"

class ElvarossineEditorFacing;

namespace width_panel {

inline constexpr iplug::igraphics::IRECT kTitleRect{369.f, 388.f, 450.f, 412.f};
inline constexpr iplug::igraphics::IRECT kStagePillRect{458.f, 389.f, 544.f, 413.f};
inline constexpr iplug::igraphics::IRECT kKnobRect{368.f, 434.f, 456.f, 522.f};
inline constexpr iplug::igraphics::IRECT kCaptionRect{372.f, 532.f, 452.f, 546.f};
inline constexpr iplug::igraphics::IRECT kModeSwitchRect{472.f, 434.f, 538.f, 524.f};
inline constexpr iplug::igraphics::IRECT kDecidedReadoutRect{456.f, 532.f, 554.f, 546.f};

// accent: the theme's accent with alpha 255, taken once for the whole layout.
void AttachWidthPanel(ElvarossineEditorFacing& plugin, iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& accent);

}  // namespace width_panel
