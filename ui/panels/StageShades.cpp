// The stage layout's shades, attached last so that they lie over every panel control.
#include "ui/panels/StageShades.h"

#include <memory>

#include "framework/graphics/IPanelControl.h"
#include "plugin/ElvarossineEditorFacing.h"
#include "ui/ControlTag.h"
#include "ui/StagePanels.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

namespace {
bool On(const ElvarossineEditorFacing& plugin, int paramIdx) { return plugin.GetParamValue(paramIdx) >= 0.5; }
}  // namespace

void AddShade(const ShadeContext& ctx, const IRECT& bounds, const char* group, bool shown) {
  IControl* shade = ctx.g.AttachControl(std::make_unique<IPanelControl>(bounds, ctx.color, false), iplug::kNoTag, group);
  shade->SetIgnoreMouse(true);
  if (!shown)
    shade->Hide(true);
}

// Shown or hidden from the values at build time; the parameter hook keeps them so afterwards.
void AttachStageShades(ElvarossineEditorFacing& plugin, IGraphics& g) {
  const ShadeContext ctx{kShadeColor, g};
  const bool smootherOff = !On(plugin, kSmootherActive);
  for (const IRECT& r : kSmootherShadeRects)
    AddShade(ctx, r, kSmootherShadeGroup, smootherOff);
  AddShade(ctx, kWidthShadeRect, kWidthShadeGroup, !On(plugin, kWidthActive));
  AddShade(ctx, kLimiterShadeRect, kLimiterShadeGroup, !On(plugin, kLimiterActive));
  AddShade(ctx, kBypassShadeRect, kBypassShadeGroup, On(plugin, kBypass));
}

}  // namespace elvarossine::ui
