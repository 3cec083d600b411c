#include "ui/StagePanelsLayout.h"

#include <array>
#include <charconv>
#include <memory>
#include <string>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/Elvarossine.h"
#include "ui/ControlTag.h"
#include "ui/StagePanelStyles.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;
using namespace stage_panels;

namespace {

// The panel grid is drawn from the top of the area under the preset bar.
constexpr float kGridOffsetY = 32.f;
// Half the width of a knob's name and caption boxes.
constexpr float kKnobTextHalfWidth = 40.f;

constexpr const char* kMinusSign = "\xE2\x88\x92";  // U+2212

// The reduction meter's scale: 12 dB over the bar from y 426 to 531, labelled at these marks.
constexpr float kMeterScaleTop = 426.f;
constexpr float kMeterScaleHeight = 105.f;
constexpr float kMeterScaleRangeDb = 12.f;
constexpr std::array<int, 4> kMeterScaleMarks{0, 3, 6, 12};

bool On(const Elvarossine& plugin, int paramIdx) { return plugin.GetParam(paramIdx)->Value() >= 0.5; }

void AddText(IGraphics& g, const IRECT& bounds, const char* str, const IText& style, int tag = iplug::kNoTag) {
  g.AttachControl(std::make_unique<ITextControl>(bounds, str, style, COLOR_TRANSPARENT), tag);
}

void AddDivider(IGraphics& g, const IRECT& bounds) {
  g.AttachControl(std::make_unique<IPanelControl>(bounds, kDivider, false));
}

// "0", "−3", "−6", "−12": decibels below the top of the meter.
std::string MeterMarkText(int mark) {
  if (mark == 0)
    return "0";
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, mark).ptr;
  return std::string(kMinusSign) + std::string(digits, end);
}

void AddMeterScaleLabels(IGraphics& g) {
  for (int mark : kMeterScaleMarks) {
    const float y = kMeterScaleTop + static_cast<float>(mark) * kMeterScaleHeight / kMeterScaleRangeDb;
    AddText(g, IRECT(754.f, y - 6.f, 784.f, y + 6.f), MeterMarkText(mark).c_str(), ScaleRightStyle());
  }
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

void BuildPanels(Elvarossine& plugin, IGraphics& g) {
  // SMOOTHER: title row, display, knobs and node chips.
  AddText(g, IRECT(28, 110, 160, 134), "SMOOTHER", TitleStyle());
  AddText(g, IRECT(28, 516, 120, 530), "NODES", CaptionLeftStyle());

  // The thin lines between the panels.
  AddDivider(g, IRECT(28, 372, 852, 373));
  AddDivider(g, IRECT(352, 384, 353, 562));
  AddDivider(g, IRECT(556, 384, 557, 562));

  // LIMITER.
  AddText(g, IRECT(573, 388, 760, 412), "LIMITER", TitleStyle());
  // The link's references live in the plug-in; a rebuild (theme change) takes them afresh so the
  // first linked move starts from the values on screen.
  plugin.TakeLimiterLinkReferences();
  AddText(g, IRECT(671, 523, 763, 535), "held by TRUE PEAK", HeldStyle(), kTagHeldByTruePeak);
  IControl* held = g.GetControlWithTag(kTagHeldByTruePeak);
  held->SetIgnoreMouse(true);
  held->Hide(!On(plugin, kLimiterTruePeak));
  AddMeterScaleLabels(g);

  // WIDTH.
  AddText(g, IRECT(369, 388, 450, 412), "WIDTH", TitleStyle());

  AddShades(plugin, g);
}

}  // namespace elvarossine::ui
