#include "ui/EditorLayout.h"

#include "plugin/Elvarossine.h"
#include "ui/PresetBarHooks.h"
#include "ui/controls/CornerScaleControl.h"
#include "ui/panels/LimiterPanel.h"
#include "ui/panels/WidthPanel.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

// The frame of the editor for now: fonts, a plain background and the corner grip.
// The header, panels and footer are attached here as they are built.
void BuildEditor(Elvarossine& plugin, IGraphics& g) {
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("RobotoCondensed-Bold", "RobotoCondensed-Bold.ttf");
  g.SetLayoutOnResize(false);
  g.AttachPanelBackground(IColor(255, 10, 10, 10));
  g.EnableMouseOver(true);
  width_panel::AttachWidthPanel(plugin, g, plugin.GetAccentColor(255));
  quistleden::controls::limiter_panel::AttachLimiterPanel(plugin, g, plugin.GetAccentColor(255));
  AttachPresetBar(plugin, g, nullptr);
  g.AttachControl(std::make_unique<CornerScaleControl>(IRECT(866, 614, 878, 626)));
}

}  // namespace elvarossine::ui
