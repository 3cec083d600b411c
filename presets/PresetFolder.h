#pragma once

// Where the user's presets live, and the listing of that folder. The listing is
// read afresh on every call; nothing is cached or watched.

#include <filesystem>
#include <vector>

#include "presets/PresetEntry.h"

namespace elvarossine::presets {

// The user's local application-data folder: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share (the home from $HOME, else the password
// database). Throws std::runtime_error when there is no home to be found, so
// that nothing is ever written relative to the working folder.
std::filesystem::path LocalAppDataFolder();

// LocalAppDataFolder() / "Elvarossine" / "Presets"; neither created nor tested.
std::filesystem::path UserPresetFolder();

// Every preset file of the folder that reads, sorted by name; files that do not
// read (foreign, damaged, not regular files) are left out without a message and
// never touched. A missing folder lists as empty; a failure while listing
// throws std::filesystem::filesystem_error.
std::vector<PresetEntry> ScanPresetFolder(const PresetFormat& format, const std::filesystem::path& folder);

// ScanPresetFolder of the user preset folder; any failure gives an empty list.
std::vector<PresetEntry> ListUserPresets();

} // namespace elvarossine::presets
