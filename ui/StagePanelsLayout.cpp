#include "ui/StagePanelsLayout.h"

#include <memory>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/Elvarossine.h"
#include "ui/ControlTag.h"
#include "ui/StagePanelStyles.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/controls/TypedCaptionControl.h"
#include "ui/panels/LimiterPanel.h"
#include "ui/panels/SmootherPanel.h"
#include "ui/panels/WidthPanel.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;
using namespace stage_panels;
using quistleden::controls::PillToggleControl;
using quistleden::controls::RingKnobControl;
using quistleden::controls::typed_value::TypedCaptionControl;

namespace {

// The panel grid is drawn from the top of the area under the preset bar.
constexpr float kGridOffsetY = 32.f;
// Half the width of a knob's name and caption boxes.
constexpr float kKnobTextHalfWidth = 40.f;

// The ring knobs' travel, from 7:30 round to 4:30, the arc growing from its start; their drag.
constexpr float kKnobStartAngle = -135.f;
constexpr float kKnobEndAngle = 135.f;
constexpr double kKnobGearing = 4.0;
constexpr float kKnobTrackSize = 2.f;

// A stage's on/off pill.
void AddStagePill(IGraphics& g, const IRECT& bounds, int paramIdx, const IColor& accent) {
  g.AttachControl(
      std::make_unique<PillToggleControl>(bounds, paramIdx, "BYPASSED", "ACTIVE", PillStyle(), 1.f, accent, false));
}

bool On(const Elvarossine& plugin, int paramIdx) { return plugin.GetParam(paramIdx)->Value() >= 0.5; }

void AddText(IGraphics& g, const IRECT& bounds, const char* str, const IText& style) {
  g.AttachControl(std::make_unique<ITextControl>(bounds, str, style, COLOR_TRANSPARENT));
}

void AddDivider(IGraphics& g, const IRECT& bounds) {
  g.AttachControl(std::make_unique<IPanelControl>(bounds, kDivider, false));
}

void AddShades(Elvarossine& plugin, IGraphics& g) {
  const ShadeContext shade{kShade, g};
  const bool smootherOff = !On(plugin, kSmootherActive);
  AddShade(shade, IRECT(28, 144, 852, 360), kSmootherShadeGroup, smootherOff);
  AddShade(shade, IRECT(14, 373, 352, 574), kSmootherShadeGroup, smootherOff);
  AddShade(shade, IRECT(353, 418, 556, 574), kWidthShadeGroup, !On(plugin, kWidthActive));
  AddShade(shade, IRECT(557, 418, 866, 574), kLimiterShadeGroup, !On(plugin, kLimiterActive));
  AddShade(shade, kStagePanelsArea, kBypassShadeGroup, On(plugin, kBypass));
}

}  // namespace

void AddShade(const ShadeContext& ctx, const IRECT& bounds, const char* group, bool shown) {
  IControl* shade = ctx.g.AttachControl(std::make_unique<IPanelControl>(bounds, ctx.color, false), iplug::kNoTag, group);
  shade->SetIgnoreMouse(true);
  if (!shown)
    shade->Hide(true);
}

void AddKnob(const KnobContext& ctx, int paramIdx, float x, float y, float diameter, float labelY, const char* name) {
  const float r = 0.5f * diameter;
  const float dy = kGridOffsetY;
  ctx.g.AttachControl(std::make_unique<RingKnobControl>(IRECT(x - r, y - r + dy, x + r, y + r + dy), paramIdx, "",
                                                        ctx.knobStyle, false, false, kKnobStartAngle, kKnobEndAngle,
                                                        kKnobStartAngle, EDirection::Vertical, kKnobGearing,
                                                        kKnobTrackSize, ctx.trackColor));
  const float w = kKnobTextHalfWidth;
  ctx.g.AttachControl(
      std::make_unique<ITextControl>(IRECT(x - w, labelY + dy, x + w, labelY + dy + 16.f), name, ctx.nameText, COLOR_TRANSPARENT));
  ctx.g.AttachControl(std::make_unique<TypedCaptionControl>(IRECT(x - w, labelY + dy + 18.f, x + w, labelY + dy + 32.f),
                                                            paramIdx, ctx.valueText, ctx.entryText));
}

void BuildPanels(Elvarossine& plugin, IGraphics& g) {
  // Read once: a theme change rebuilds the editor.
  const IColor accent = plugin.GetAccentColor(255);
  const KnobContext knobs{g, KnobStyle(accent), kKnobTrack, KnobNameStyle(), KnobValueStyle(), KnobEntryStyle()};

  // SMOOTHER: title row with the node readout, CUT, DELTA and the stage pill; the display; four
  // knobs and the node chips below it.
  AddText(g, IRECT(28, 110, 160, 134), "SMOOTHER", TitleStyle());
  smoother_panel::AttachNodeReadout(g, plugin);
  smoother_panel::AttachCutReadout(g, plugin);
  smoother_panel::AttachDeltaLatch(g, plugin, accent);
  AddStagePill(g, IRECT(766, 111, 852, 135), kSmootherActive, accent);
  smoother_panel::AttachSmootherDisplay(g, plugin, accent);
  const struct {
    int param;
    float x;
    const char* name;
  } smootherKnobs[] = {{kSmootherDepth, 58, "DEPTH"},
                       {kSmootherDetail, 140, "DETAIL"},
                       {kSmootherAttack, 222, "ATTACK"},
                       {kSmootherRelease, 304, "RELEASE"}};
  for (const auto& k : smootherKnobs)
    AddKnob(knobs, k.param, k.x, 392, 60, 432, k.name);
  AddText(g, IRECT(28, 516, 120, 530), "NODES", CaptionLeftStyle());
  smoother_panel::AttachNodeChips(g, plugin, accent);

  // The thin lines between the panels.
  AddDivider(g, IRECT(28, 372, 852, 373));
  AddDivider(g, IRECT(352, 384, 353, 562));
  AddDivider(g, IRECT(556, 384, 557, 562));

  // LIMITER and WIDTH bring their titles, pills, knobs and panel controls; the LIMITER panel
  // also takes the link's references afresh, so the first linked move after a rebuild (a theme
  // change) starts from the values on screen.
  quistleden::controls::limiter_panel::AttachLimiterPanel(plugin, g, accent);
  width_panel::AttachWidthPanel(plugin, g, accent);

  AddShades(plugin, g);
}

}  // namespace elvarossine::ui
