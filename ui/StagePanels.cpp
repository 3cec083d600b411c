#include "ui/StagePanels.h"

#include <memory>

#include "framework/graphics/IPanelControl.h"
#include "plugin/ElvarossineEditorFacing.h"
#include "ui/panels/LimiterPanel.h"
#include "ui/panels/SmootherPanel.h"
#include "ui/panels/WidthPanel.h"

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

void BuildPanels(ElvarossineEditorFacing& plugin, IGraphics& g) {
  const IColor accent = plugin.GetAccentColor(255);
  smoother_panel::AttachSmootherPanel(plugin, g, accent);
  AttachStageDividers(g);
  quistleden::controls::limiter_panel::AttachLimiterPanel(plugin, g, accent);
  width_panel::AttachWidthPanel(plugin, g, accent);
  AttachStageShades(plugin, g);
}

}  // namespace elvarossine::ui
