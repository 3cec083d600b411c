#include "presets/PresetFolder.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include <pwd.h>
#include <unistd.h>

#include "presets/FileUtilities.h"
#include "presets/PresetFile.h"

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPasswordBufferBytes = 16384;

std::string HomeFromPasswordDatabase() {
  passwd record{};
  passwd* found = nullptr;
  std::string buffer(kPasswordBufferBytes, '\0');
  if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr)
    return {};
  return found->pw_dir;
}

} // namespace

std::filesystem::path LocalAppDataFolder() {
  // Relative values are ignored, as the XDG base directory rules ask.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/')
    return fs::path(dataHome);
  std::string home;
  if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment != nullptr && fromEnvironment[0] == '/')
    home = fromEnvironment;
  else
    home = HomeFromPasswordDatabase();
  if (home.empty() || home[0] != '/')
    throw std::runtime_error("the user's data folder is unknown");
  return fs::path(home) / ".local" / "share";
}

std::filesystem::path UserPresetFolder() { return LocalAppDataFolder() / "Elvarossine" / "Presets"; }

std::vector<PresetEntry> ScanPresetFolder(const PresetFormat& format, const std::filesystem::path& folder) {
  std::vector<PresetEntry> entries;
  for (const fs::path& path : ListFilesWithExtension(folder, format.extension)) {
    PresetEntry entry;
    std::string ignored;
    if (ReadPresetFile(format, path, entry, ignored))
      entries.push_back(std::move(entry));
  }
  SortPresetsByName(entries);
  return entries;
}

std::vector<PresetEntry> ListUserPresets() {
  try {
    return ScanPresetFolder(kPresetFormat, UserPresetFolder());
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace elvarossine::presets
