// A stage panel's knob: the ring knob with its name above the value caption, in the panels'
// shared knob look. Coordinates are those of the panel layout, which sits 32 units below the
// preset bar.
#pragma once

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IVStyle.h"

namespace elvarossine::ui::panels {

// The panels' knob look: no frame, shadows, label or value text; the value arc in the accent.
iplug::igraphics::IVStyle MakePanelKnobStyle(const iplug::igraphics::IColor& accent);

// The ring knob alone, on the given rectangle; anchor -135 grows the arc from the start of the
// travel, 0 from the top (a two-sided knob).
void AttachPanelRingKnob(iplug::igraphics::IGraphics& g, int paramIdx, const iplug::igraphics::IRECT& rect,
                         const iplug::igraphics::IColor& accent, float anchor);

// A value caption that types values, in the panels' caption look.
void AttachPanelValueCaption(iplug::igraphics::IGraphics& g, int paramIdx, const iplug::igraphics::IRECT& rect);

// Knob of diameter d centred on (x, y + 32), its name from labelY + 32 and the caption below.
void AddPanelKnob(iplug::igraphics::IGraphics& g, int paramIdx, float x, float y, float d, float labelY,
                  const char* name, const iplug::igraphics::IColor& accent);

}  // namespace elvarossine::ui::panels
