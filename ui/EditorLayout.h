// The editor's layout function, run on every fresh set of controls.
#pragma once

#include "framework/graphics/IGraphics.h"

class Elvarossine;

namespace elvarossine::ui {

// Attaches the editor's controls to the graphics object.
void BuildEditor(Elvarossine& plugin, iplug::igraphics::IGraphics& g);

}  // namespace elvarossine::ui
