// Where the stage layout attaches the LIMITER panel.
#include "ui/StagePanels.h"
#include "ui/panels/LimiterPanel.h"

namespace elvarossine::ui {

void BuildLimiterStage(Elvarossine& plugin, iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& accent) {
  quistleden::controls::limiter_panel::AttachLimiterPanel(plugin, g, accent);
}

}  // namespace elvarossine::ui
