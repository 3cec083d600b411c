// The SMOOTHER panel's controls at their places in the editor: the title row (name, node
// readout, CUT readout, DELTA latch, stage pill), the analyzer and node display, the four knobs
// with their names and typed values, and the node chips with their label.
#pragma once

#include "framework/graphics/IGraphicsTypes.h"

class ElvarossineEditorFacing;

namespace iplug::igraphics {
class IGraphics;
}

namespace smoother_panel {

inline constexpr iplug::igraphics::IRECT kTitleRect{28, 110, 160, 134};
inline constexpr iplug::igraphics::IRECT kNodeReadoutRect{168, 112, 440, 132};
inline constexpr iplug::igraphics::IRECT kCutReadoutRect{560, 108, 648, 138};
inline constexpr iplug::igraphics::IRECT kDeltaLatchRect{672, 111, 748, 135};
inline constexpr iplug::igraphics::IRECT kStagePillRect{766, 111, 852, 135};
inline constexpr iplug::igraphics::IRECT kDisplayRect{28, 144, 852, 360};
// The knob row, in the figures of the panel knobs (PanelKnob.h): centres, diameter, name row.
inline constexpr float kKnobCentreX[] = {58.f, 140.f, 222.f, 304.f};  // DEPTH, DETAIL, ATTACK, RELEASE
inline constexpr float kKnobY = 392.f;
inline constexpr float kKnobDiameter = 60.f;
inline constexpr float kKnobLabelY = 432.f;
inline constexpr iplug::igraphics::IRECT kNodesLabelRect{28, 516, 120, 530};
inline constexpr iplug::igraphics::IRECT kNodeChipsRect{28, 536, 322, 560};

// Each attaches one control, with the styles and the plug-in hooks it is given in the editor;
// accent is the theme's accent colour at full opacity.
void AttachNodeReadout(iplug::igraphics::IGraphics& g, ElvarossineEditorFacing& plugin);
void AttachCutReadout(iplug::igraphics::IGraphics& g, ElvarossineEditorFacing& plugin);
void AttachDeltaLatch(iplug::igraphics::IGraphics& g, ElvarossineEditorFacing& plugin, const iplug::igraphics::IColor& accent);
void AttachSmootherDisplay(iplug::igraphics::IGraphics& g, ElvarossineEditorFacing& plugin, const iplug::igraphics::IColor& accent);
void AttachNodeChips(iplug::igraphics::IGraphics& g, ElvarossineEditorFacing& plugin, const iplug::igraphics::IColor& accent);

// The whole panel, in drawing order; accent: the theme's accent with alpha 255, taken once for
// the whole layout.
void AttachSmootherPanel(ElvarossineEditorFacing& plugin, iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& accent);

}  // namespace smoother_panel
