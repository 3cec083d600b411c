// The SMOOTHER panel's own controls at their places in the editor: the node
// readout, CUT readout and DELTA latch of the title row, the analyzer and node
// display, and the node chips. The stage layout attaches them in its order;
// AttachSmootherPanel attaches all of them at once.
#pragma once

#include "framework/graphics/IGraphicsTypes.h"

class Elvarossine;

namespace iplug::igraphics {
class IGraphics;
}

namespace smoother_panel {

inline constexpr iplug::igraphics::IRECT kNodeReadoutRect{168, 112, 440, 132};
inline constexpr iplug::igraphics::IRECT kCutReadoutRect{560, 108, 648, 138};
inline constexpr iplug::igraphics::IRECT kDeltaLatchRect{672, 111, 748, 135};
inline constexpr iplug::igraphics::IRECT kDisplayRect{28, 144, 852, 360};
inline constexpr iplug::igraphics::IRECT kNodeChipsRect{28, 536, 322, 560};

// Each attaches one control, with the styles and the plug-in hooks it is given in the editor;
// accent is the theme's accent colour at full opacity.
void AttachNodeReadout(iplug::igraphics::IGraphics& g, Elvarossine& plugin);
void AttachCutReadout(iplug::igraphics::IGraphics& g, Elvarossine& plugin);
void AttachDeltaLatch(iplug::igraphics::IGraphics& g, Elvarossine& plugin, const iplug::igraphics::IColor& accent);
void AttachSmootherDisplay(iplug::igraphics::IGraphics& g, Elvarossine& plugin, const iplug::igraphics::IColor& accent);
void AttachNodeChips(iplug::igraphics::IGraphics& g, Elvarossine& plugin, const iplug::igraphics::IColor& accent);

// All five, in the layout's order (tests and previews; the stage layout interleaves them with
// its own controls).
void AttachSmootherPanel(iplug::igraphics::IGraphics& g, Elvarossine& plugin, const iplug::igraphics::IColor& accent);

}  // namespace smoother_panel
