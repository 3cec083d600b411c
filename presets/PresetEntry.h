#pragma once

// One preset in memory, and the constants of the preset file format.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace elvarossine::presets {

struct PresetEntry {
  std::string name;                // UTF-8
  std::vector<std::uint8_t> state; // the plug-in state chunk
  std::filesystem::path path;      // the file it was read from; empty for a factory preset
};

// Plain byte order (std::string compares as unsigned bytes), a proper prefix first.
inline void SortPresetsByName(std::vector<PresetEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const PresetEntry& a, const PresetEntry& b) { return a.name < b.name; });
}

struct PresetFormat {
  std::string_view extension;   // of preset files, with its dot
  std::string_view header;      // the exact first line of every preset file
  std::string_view productName; // named in the reader's header message
};

inline constexpr PresetFormat kPresetFormat{".cvpreset", "Elvarossine preset 1", "Elvarossine"};

} // namespace elvarossine::presets
