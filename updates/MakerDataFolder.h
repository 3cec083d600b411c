#pragma once

#include <filesystem>

namespace quistleden::updates {

// Environment variable that, when set to a non-empty value, replaces the
// maker's per-user data folder as a whole.
inline constexpr const char* kMakerDataFolderVariable = "QUISTLEDEN_DATA_FOLDER";

// The folder that the maker's plug-ins share below the user's local
// application-data folder.
std::filesystem::path MakerDataFolder(const std::filesystem::path& base);

} // namespace quistleden::updates
