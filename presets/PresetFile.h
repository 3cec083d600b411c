#pragma once

// The preset text file: the header line, "name=" and the name, "state=" and the
// Base64 of the state chunk, each line ending in LF. The reader also takes CR LF
// line ends, blank lines, other keys and other orders.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "presets/PresetEntry.h"

namespace elvarossine::presets {

// Preset files are a few hundred bytes; anything beyond this is not one, and
// is never read further than one byte past it.
inline constexpr std::size_t kMaxPresetFileBytes = 1 << 20;

// Parses a preset text. On failure errorText is "not an <product> preset: "
// plus source (no header line) or "the preset has no readable state: " plus
// source, and the entry's contents are void. The name may be empty on success.
bool ParsePresetText(const PresetFormat& format, std::istream& input, PresetEntry& entry, std::string& errorText,
                     std::string_view source);

// Reads a preset file (a regular file of at most kMaxPresetFileBytes; anything
// else reads as empty input). The source in messages is the file name. On
// success an empty name becomes the file's stem and the entry's path is set.
bool ReadPresetFile(const PresetFormat& format, const std::filesystem::path& path, PresetEntry& entry,
                    std::string& errorText);

// The text WritePresetFile writes: line breaks in the name become spaces.
std::string MakePresetText(const PresetFormat& format, std::string_view name, std::span<const std::uint8_t> state);

// Writes the preset into the folder, to the file FindPresetSavePath picks for
// the name (replacing a preset of the same name, never one of another name).
// On failure errorText says why: "could not write " and the full path, or that
// every file name for the preset is taken.
bool WritePresetFile(const PresetFormat& format, const std::filesystem::path& folder, std::string_view name,
                     std::span<const std::uint8_t> state, std::string& errorText);

} // namespace elvarossine::presets
