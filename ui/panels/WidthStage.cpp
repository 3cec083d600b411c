// Where the stage layout attaches the WIDTH panel.
#include "ui/StagePanels.h"
#include "ui/panels/WidthPanel.h"

namespace elvarossine::ui {

void BuildWidthStage(Elvarossine& plugin, iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& accent) {
  width_panel::AttachWidthPanel(plugin, g, accent);
}

}  // namespace elvarossine::ui
