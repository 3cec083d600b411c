// The SMOOTHER panel inside the stage layout: title row (name, node readout, CUT
// readout, DELTA latch, stage pill), the analyzer and node display, the four
// knobs with their names and typed values, and the node chips.
#include <memory>

#include "framework/graphics/ITextControl.h"
#include "framework/graphics/IVStyle.h"
#include "plugin/Elvarossine.h"
#include "ui/StagePanels.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/controls/TypedCaptionControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

namespace {

constexpr const char* kFont = "Roboto-Regular";
const IColor kBright(255, 250, 250, 250);
const IColor kDim(107, 250, 250, 250);
const IColor kKnobTrack(36, 250, 250, 250);
const IText kTitleStyle(19.f, kBright, "RobotoCondensed-Bold", EAlign::Near);   // A
const IText kPillStyle(11.f, kBright, kFont);                                   // B
const IText kNodesStyle(12.f, kDim, kFont, EAlign::Near);                       // C left
const IText kKnobNameStyle(13.5f, kBright, kFont);                              // D
const IText kKnobValueStyle(12.5f, kDim, kFont);                                // E
const IText kKnobEntryStyle = IText(12.5f, kBright, kFont).WithTEColors(IColor(255, 30, 30, 30), kBright);

// Knob centres, diameter and label row of the SMOOTHER knobs, before the shift below.
constexpr float kKnobY = 392.f;
constexpr float kKnobDiameter = 60.f;
constexpr float kKnobLabelY = 432.f;
// The stage layout's knob rows sit this far below the figures they are given in.
constexpr float kKnobShift = 32.f;

IVStyle KnobStyle(const IColor& accent) {
  return DEFAULT_STYLE.WithShowLabel(false)
      .WithShowValue(false)
      .WithDrawFrame(false)
      .WithDrawShadows(false)
      .WithColor(kBG, COLOR_TRANSPARENT)
      .WithColor(kFG, IColor(255, 19, 19, 19))
      .WithColor(kPR, IColor(255, 34, 34, 34))
      .WithColor(kFR, kBright)
      .WithColor(kX1, accent)
      .WithHideCursor(false)
      .WithWidgetFrac(0.92f);
}

// A ring knob with its name above the typed value caption below it.
void AddKnob(IGraphics& g, const IVStyle& style, int param, float x, float y, float d, float labelY, const char* name) {
  const float top = y - d / 2.f + kKnobShift;
  g.AttachControl(std::make_unique<quistleden::controls::RingKnobControl>(
      IRECT(x - d / 2.f, top, x + d / 2.f, top + d), param, "", style, false, false, -135.f, 135.f, -135.f,
      EDirection::Vertical, 4.0, 2.f, kKnobTrack));
  g.AttachControl(std::make_unique<ITextControl>(IRECT(x - 40.f, labelY + kKnobShift, x + 40.f, labelY + 48.f), name,
                                                 kKnobNameStyle, COLOR_TRANSPARENT));
  g.AttachControl(std::make_unique<quistleden::controls::typed_value::TypedCaptionControl>(
      IRECT(x - 40.f, labelY + 50.f, x + 40.f, labelY + 64.f), param, kKnobValueStyle, kKnobEntryStyle));
}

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
  const IVStyle knobStyle = KnobStyle(accent);
  struct Knob {
    int param;
    float x;
    const char* name;
  } knobs[] = {{kSmootherDepth, 58.f, "DEPTH"},
               {kSmootherDetail, 140.f, "DETAIL"},
               {kSmootherAttack, 222.f, "ATTACK"},
               {kSmootherRelease, 304.f, "RELEASE"}};
  for (const Knob& k : knobs)
    AddKnob(g, knobStyle, k.param, k.x, kKnobY, kKnobDiameter, kKnobLabelY, k.name);
  g.AttachControl(std::make_unique<ITextControl>(IRECT(28, 516, 120, 530), "NODES", kNodesStyle, COLOR_TRANSPARENT));
  smoother_panel::AttachNodeChips(g, plugin, accent);
}

}  // namespace elvarossine::ui
