// The three stage panels of the editor: SMOOTHER across the top, WIDTH and LIMITER below it,
// with their titles, stage pills, knobs, panel controls, dividers and the shades that dim a
// stage while it is off. Main thread; run inside every build of the editor.
#pragma once

#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IText.h"
#include "framework/graphics/IVStyle.h"

class Elvarossine;

namespace iplug::igraphics {
class IGraphics;
}

namespace elvarossine::ui {

// The area the panels fill, in base units.
inline constexpr iplug::igraphics::IRECT kStagePanelsArea{14, 96, 866, 574};

// Attaches the panels to the graphics object. The shades and the TRUE PEAK label start out shown
// or hidden from the current parameter values; the parameter hook keeps them so afterwards.
void BuildPanels(Elvarossine& plugin, iplug::igraphics::IGraphics& g);

// What every knob of the panels shares.
struct KnobContext {
  iplug::igraphics::IGraphics& g;
  iplug::igraphics::IVStyle knobStyle;
  iplug::igraphics::IColor trackColor;
  iplug::igraphics::IText nameText;
  iplug::igraphics::IText valueText;
  iplug::igraphics::IText entryText;
};

// A ring knob of the given diameter centred on (x, y), its name below at labelY and a caption
// with the typed value under the name. The coordinates are those of the panel grid, which sits
// 32 units below the editor's top (under the preset bar).
void AddKnob(const KnobContext& ctx, int paramIdx, float x, float y, float diameter, float labelY, const char* name);

struct ShadeContext {
  iplug::igraphics::IColor color;
  iplug::igraphics::IGraphics& g;
};

// A translucent panel over the rectangle, in the group, hidden unless shown. It ignores the mouse:
// what lies beneath stays usable while dimmed.
void AddShade(const ShadeContext& ctx, const iplug::igraphics::IRECT& bounds, const char* group, bool shown);

}  // namespace elvarossine::ui
