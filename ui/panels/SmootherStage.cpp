// The SMOOTHER panel inside the stage layout: title row (name, node readout, CUT
// readout, DELTA latch, stage pill), the analyzer and node display, the four
// knobs with their names and typed values, and the node chips.
#include <memory>

#include "framework/graphics/ITextControl.h"
#include "plugin/Elvarossine.h"
#include "ui/StagePanels.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/panels/PanelKnob.h"
#include "ui/panels/SmootherPanel.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

namespace {

constexpr const char* kFont = "Roboto-Regular";
const IColor kBright(255, 250, 250, 250);
const IColor kDim(107, 250, 250, 250);
const IText kTitleStyle(19.f, kBright, "RobotoCondensed-Bold", EAlign::Near);   // A
const IText kPillStyle(11.f, kBright, kFont);                                   // B
const IText kNodesStyle(12.f, kDim, kFont, EAlign::Near);                       // C left

// Knob centres, diameter and label row of the SMOOTHER knobs, in the panel layout's figures.
constexpr float kKnobY = 392.f;
constexpr float kKnobDiameter = 60.f;
constexpr float kKnobLabelY = 432.f;

}  // namespace

void BuildSmootherStage(Elvarossine& plugin, IGraphics& g, const IColor& accent) {
  g.AttachControl(std::make_unique<ITextControl>(IRECT(28, 110, 160, 134), "SMOOTHER", kTitleStyle, COLOR_TRANSPARENT));
  smoother_panel::AttachNodeReadout(g, plugin);
  smoother_panel::AttachCutReadout(g, plugin);
  smoother_panel::AttachDeltaLatch(g, plugin, accent);
  g.AttachControl(std::make_unique<quistleden::controls::PillToggleControl>(IRECT(766, 111, 852, 135), kSmootherActive,
                                                                             "BYPASSED", "ACTIVE", kPillStyle, 1.f, accent,
                                                                             false));
  smoother_panel::AttachSmootherDisplay(g, plugin, accent);
  struct Knob {
    int param;
    float x;
    const char* name;
  } knobs[] = {{kSmootherDepth, 58.f, "DEPTH"},
               {kSmootherDetail, 140.f, "DETAIL"},
               {kSmootherAttack, 222.f, "ATTACK"},
               {kSmootherRelease, 304.f, "RELEASE"}};
  for (const Knob& k : knobs)
    panels::AddPanelKnob(g, k.param, k.x, kKnobY, kKnobDiameter, kKnobLabelY, k.name, accent);
  g.AttachControl(std::make_unique<ITextControl>(IRECT(28, 516, 120, 530), "NODES", kNodesStyle, COLOR_TRANSPARENT));
  smoother_panel::AttachNodeChips(g, plugin, accent);
}

}  // namespace elvarossine::ui
