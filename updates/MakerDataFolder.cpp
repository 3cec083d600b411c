#include "updates/MakerDataFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace quistleden::updates {
namespace {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home)
    return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

} // namespace

std::filesystem::path MakerDataFolder(const std::filesystem::path& base) {
  return base / "Quistleden" / "Shared";
}

std::filesystem::path LocalAppDataFolder() {
  // Relative values are to be ignored, as the base-directory convention says.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return data;
  const std::filesystem::path home = HomeFolder();
  return home.empty() ? std::filesystem::path() : home / ".local" / "share";
}

} // namespace quistleden::updates
