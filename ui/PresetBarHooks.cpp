/*
 * Connects the preset bar to the plug-in by wrapping the plug-in's preset functions in lambdas.
 * AttachPresetBar builds the bar from its style and these hooks and hands it over to the graphics
 * object. The hooks pass presets by name, so loading or deleting a user preset first looks the
 * name up in the current list. The lambdas hold the plug-in by reference, so it must outlive the
 * bar.
 */
#include "ui/PresetBarHooks.h"

#include <memory>

#include "plugin/Elvarossine.h"
#include "presets/FactoryPresets.h"

namespace elvarossine::ui {

using quistleden::controls::PresetBarCallbacks;
using quistleden::controls::PresetBarControl;
using quistleden::controls::PresetBarStyle;

namespace {

// The user preset of that name as listed right now; the folder is read afresh, so a preset
// deleted outside the plug-in matches nothing.
template <typename Action>
void WithUserPreset(Elvarossine& plugin, const std::string& name, Action action) {
  // Stops at the first match, so of two entries with the same name only the first listed is acted
  // on. With no match the action doesn't run and the caller gets no sign of it.
  for (const elvarossine::presets::PresetEntry& entry : plugin.GetUserPresets()) {
    if (entry.name == name) {
      action(entry);
      return;
    }
  }
}

}  // namespace

PresetBarStyle MakePresetBarStyle() { return PresetBarStyle{}; }

PresetBarCallbacks MakePresetBarCallbacks(Elvarossine& plugin) {
  PresetBarCallbacks hooks;
  hooks.userPresetNames = [&plugin] {
    std::vector<std::string> names;
    for (const elvarossine::presets::PresetEntry& entry : plugin.GetUserPresets())
      names.push_back(entry.name);
    return names;
  };
  hooks.currentPresetName = [&plugin] { return plugin.GetCurrentPresetName(); };
  hooks.loadUserPreset = [&plugin](const std::string& name) {
    WithUserPreset(plugin, name, [&plugin](const elvarossine::presets::PresetEntry& e) { plugin.LoadUserPreset(e); });
  };
  hooks.savePreset = [&plugin](const std::string& name) { plugin.RequestSavePreset(name); };
  hooks.deletePreset = [&plugin](const std::string& name) {
    WithUserPreset(plugin, name, [&plugin](const elvarossine::presets::PresetEntry& e) { plugin.DeletePreset(e); });
  };
  hooks.isModified = [&plugin] { return plugin.IsCurrentPresetShownModified(); };
  hooks.factoryPresetNames = [] { return elvarossine::presets::GetFactoryPresetNames(); };
  hooks.loadFactoryPreset = [&plugin](const std::string& name) { plugin.LoadFactoryPreset(name); };
  hooks.isCurrentFactory = [&plugin] { return plugin.IsCurrentPresetFactory(); };
  return hooks;
}

PresetBarControl* AttachPresetBar(Elvarossine& plugin, iplug::igraphics::IGraphics& g,
                                  PresetBarControl::SettingsFunc onSettings) {
  auto bar = std::make_unique<PresetBarControl>(kPresetBarRect, MakePresetBarStyle(), MakePresetBarCallbacks(plugin),
                                                std::move(onSettings));
  // The cast holds because the object was created as a PresetBarControl just above. Ownership has
  // moved to the graphics object, so the caller must not delete the returned pointer.
  return static_cast<PresetBarControl*>(g.AttachControl(std::move(bar)));
}

}  // namespace elvarossine::ui
