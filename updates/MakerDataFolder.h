#pragma once

#include <filesystem>

namespace quistleden::updates {

// Environment variable that, when set to a non-empty value, replaces the
// maker's per-user data folder as a whole.
inline constexpr const char* kMakerDataFolderVariable = "QUISTLEDEN_DATA_FOLDER";

// The folder that the maker's plug-ins share below a per-user base folder.
std::filesystem::path MakerDataFolder(const std::filesystem::path& base);

// The user's local application-data folder: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::filesystem::path LocalAppDataFolder();

} // namespace quistleden::updates
