// Where the stage layout attaches the SMOOTHER panel.
#include "ui/StagePanels.h"

namespace elvarossine::ui {

// The SMOOTHER panel's owner attaches here, in the layout's order: SMOOTHER title, node
// readout, CUT readout, DELTA latch, stage pill, display, the four knobs, NODES and the node
// chips.
void BuildSmootherStage(Elvarossine& /*plugin*/, iplug::igraphics::IGraphics& /*g*/,
                        const iplug::igraphics::IColor& /*accent*/) {}

}  // namespace elvarossine::ui
