#pragma once

// How a preset name becomes a file name that every common file system accepts,
// and which file a save goes to: a preset of the same name is replaced, one of
// another name never.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "presets/PresetEntry.h"

namespace elvarossine::presets {

// Longest file stem, in bytes, made from a preset name.
inline constexpr std::size_t kMaxPresetFileStemBytes = 80;
// Numbered candidates "<stem>-1" to "<stem>-999" after the plain one.
inline constexpr int kMaxPresetFileNumber = 999;
inline constexpr std::string_view kFallbackPresetFileStem = "Preset";

// folder / (cleaned name + extension). The cleaned name is one path component
// inside the folder whatever the name holds: separators, characters that
// Windows refuses and control bytes become "-", it is cut to 80 bytes on a
// character boundary, spaces and dots are trimmed from both ends (so "." and
// ".." vanish), an empty result becomes the fallback, and reserved device
// names get a trailing "-".
std::filesystem::path MakePresetFilePath(const std::filesystem::path& folder, std::string_view name,
                                         std::string_view extension, std::string_view fallback);

// The file to write a preset of this name to: the plain candidate, else the
// first numbered one that does not exist (or whose status cannot be taken) or
// already holds a preset of exactly this name. Nothing when all of them hold
// other presets or other things.
std::optional<std::filesystem::path> FindPresetSavePath(const PresetFormat& format, const std::filesystem::path& folder,
                                                        std::string_view name);

// The reason given when FindPresetSavePath finds nothing.
std::string AllFileNamesTakenMessage(std::string_view name);

} // namespace elvarossine::presets
