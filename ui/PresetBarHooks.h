// The editor's preset bar: its style, its hooks bound to the plug-in's preset functions, and
// the one call the editor layout makes to attach it.
#pragma once

#include "framework/graphics/IGraphics.h"
#include "plugin/ElvarossineConfig.h"
#include "ui/PresetBarCallbacks.h"
#include "ui/PresetBarControl.h"
#include "ui/PresetBarStyle.h"

class Elvarossine;

namespace elvarossine::ui {

// The bar's rectangle in the editor: its whole width.
inline constexpr iplug::igraphics::IRECT kPresetBarRect{0.f, 0.f, static_cast<float>(elvarossine::plugin::kEditorBaseWidth), 32.f};

quistleden::controls::PresetBarStyle MakePresetBarStyle();
quistleden::controls::PresetBarCallbacks MakePresetBarCallbacks(Elvarossine& plugin);

// Attaches the bar across the top of the editor; onSettings opens the settings menu on the
// button's rectangle (empty: no settings button).
quistleden::controls::PresetBarControl* AttachPresetBar(Elvarossine& plugin, iplug::igraphics::IGraphics& g,
                                                         quistleden::controls::PresetBarControl::SettingsFunc onSettings);

}  // namespace elvarossine::ui
