// Where the stage layout attaches the LIMITER panel.
#include "ui/StagePanels.h"

namespace elvarossine::ui {

// The LIMITER panel's owner attaches here, in the layout's order: LIMITER title and stage pill,
// THRESHOLD and CEILING knobs, link padlock and link references, TRUE PEAK and HI-QUALITY
// pills, the held label, scale labels and both meters.
void BuildLimiterStage(Elvarossine& /*plugin*/, iplug::igraphics::IGraphics& /*g*/,
                        const iplug::igraphics::IColor& /*accent*/) {}

}  // namespace elvarossine::ui
