// Where the editor layout attaches the preset bar.
#include "ui/EditorLayout.h"

namespace elvarossine::ui {

// The preset bar's owner attaches it here (0, 0, 880, 32), with its style, its hooks on the
// plug-in's preset functions and onSettings as its settings hook.
void AttachPresetBarPlace(Elvarossine& /*plugin*/, iplug::igraphics::IGraphics& /*g*/,
                          std::function<void(const iplug::igraphics::IRECT&)> /*onSettings*/) {}

}  // namespace elvarossine::ui
