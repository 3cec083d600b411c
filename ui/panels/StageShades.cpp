// Where the stage layout attaches the shades.
#include "ui/StagePanels.h"

namespace elvarossine::ui {

// The stage layout's owner attaches here, last: the translucent shades in their groups
// ("smoother-shade", "width-shade", "limiter-shade", "bypass-shade"), shown from the current values.
void AttachStageShades(Elvarossine& /*plugin*/, iplug::igraphics::IGraphics& /*g*/) {}

}  // namespace elvarossine::ui
