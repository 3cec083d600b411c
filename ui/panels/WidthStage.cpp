// Where the stage layout attaches the WIDTH panel.
#include "ui/StagePanels.h"

namespace elvarossine::ui {

// The WIDTH panel's owner attaches here, in the layout's order: WIDTH title and stage pill, the
// WIDTH knob and its caption, the mode switch and the decided-mode readout.
void BuildWidthStage(Elvarossine& /*plugin*/, iplug::igraphics::IGraphics& /*g*/,
                        const iplug::igraphics::IColor& /*accent*/) {}

}  // namespace elvarossine::ui
