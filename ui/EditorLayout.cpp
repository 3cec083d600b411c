#include "ui/EditorLayout.h"

#include "ui/controls/CornerScaleControl.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

// The frame of the editor for now: fonts, a plain background and the corner grip.
// The header, panels and footer are attached here as they are built.
void BuildEditor(Elvarossine& /*plugin*/, IGraphics& g) {
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("RobotoCondensed-Bold", "RobotoCondensed-Bold.ttf");
  g.SetLayoutOnResize(false);
  g.AttachPanelBackground(IColor(255, 10, 10, 10));
  g.EnableMouseOver(true);
  g.AttachControl(std::make_unique<CornerScaleControl>(IRECT(866, 614, 878, 626)));
}

}  // namespace elvarossine::ui
