/*
 * Attaches the stage panels from back to front: controls attached later draw over earlier ones, so
 * the shades come last to lie over the stages they dim.
 */
#include "ui/StagePanels.h"

#include <memory>

#include "framework/graphics/IPanelControl.h"
#include "plugin/Elvarossine.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

void AttachStageDividers(IGraphics& g) {
  for (const IRECT& r : kStageDividers) {
    auto divider = std::make_unique<IPanelControl>(r, kDividerColor, false);
    // Lets clicks through to whatever lies beneath the line.
    divider->SetIgnoreMouse(true);
    g.AttachControl(std::move(divider));
  }
}

void BuildPanels(Elvarossine& plugin, IGraphics& g) {
  const IColor accent = plugin.GetAccentColor(255);
  BuildSmootherStage(plugin, g, accent);
  AttachStageDividers(g);
  BuildLimiterStage(plugin, g, accent);
  BuildWidthStage(plugin, g, accent);
  AttachStageShades(plugin, g);
}

}  // namespace elvarossine::ui
