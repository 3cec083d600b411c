// How the preset bar reaches the presets: nine hooks, each of which may be empty (an empty hook
// disables what needs it), one row type of the bar's preset list and the bar's hit zones.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quistleden::controls {

struct PresetBarCallbacks {
  std::function<std::vector<std::string>()> userPresetNames;
  // "" means no current preset.
  std::function<std::string()> currentPresetName;
  std::function<void(const std::string&)> loadUserPreset;
  std::function<void(const std::string&)> savePreset;
  std::function<void(const std::string&)> deletePreset;
  std::function<bool()> isModified;
  std::function<std::vector<std::string>()> factoryPresetNames;
  std::function<void(const std::string&)> loadFactoryPreset;
  std::function<bool()> isCurrentFactory;
};

// A factory preset and a user preset of the same name are two distinct rows.
struct PresetBarEntry {
  std::string name;
  bool isFactory = false;
};

enum PresetBarZone {
  kZoneNone = 0,
  kZonePrevious = 1,
  kZoneName = 2,
  kZoneNext = 3,
  kZoneSave = 4,
  kZoneSaveAs = 5,
  kZoneDelete = 6,
  kZoneSettings = 7,
};

}  // namespace quistleden::controls
