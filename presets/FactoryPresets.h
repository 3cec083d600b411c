#pragma once

// The two built-in presets, held as preset texts and parsed once, on first
// use, into one list that every plug-in instance shares until the module is
// unloaded. Factory presets are never written, moved or deleted.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "presets/PresetEntry.h"

namespace elvarossine::presets {

inline constexpr std::size_t kFactoryPresetCount = 2;

// "Live vocals", then "Mixbus, smooth top end", each exactly as the preset
// writer would write it.
extern const std::array<std::string_view, kFactoryPresetCount> FactoryPresetTexts;

// A new list built from FactoryPresetTexts: entries that parse and have a name,
// sorted by name, with empty paths.
std::vector<PresetEntry> ParseFactoryPresets();

// The shared list, built by the first call (safe against concurrent first calls).
const std::vector<PresetEntry>& GetFactoryPresets();

// The names of GetFactoryPresets, in list order.
std::vector<std::string> GetFactoryPresetNames();

} // namespace elvarossine::presets
