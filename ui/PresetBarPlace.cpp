// Where the editor layout attaches the preset bar.
#include "ui/EditorLayout.h"
#include "ui/PresetBarHooks.h"

namespace elvarossine::ui {

void AttachPresetBarPlace(Elvarossine& plugin, iplug::igraphics::IGraphics& g,
                          std::function<void(const iplug::igraphics::IRECT&)> onSettings) {
  AttachPresetBar(plugin, g, std::move(onSettings));
}

}  // namespace elvarossine::ui
