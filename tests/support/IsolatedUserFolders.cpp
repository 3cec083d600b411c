// Linked into every test program: plug-in objects made by tests start a background update
// check, so unless the caller chose a maker folder, point it at a throw-away one holding the
// opt-out marker. Tests never reach the maker's server or write into the user's folders.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct IsolatedUserFolders {
  IsolatedUserFolders() {
    if (std::getenv("QUISTLEDEN_DATA_FOLDER") != nullptr) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "elv-test-maker-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    std::ofstream(std::filesystem::path(pattern) / "updates-off").put('\n');
    ::setenv("QUISTLEDEN_DATA_FOLDER", pattern.c_str(), 0);
    mFolder = pattern;
  }
  ~IsolatedUserFolders() {
    if (mFolder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  std::string mFolder;
};

const IsolatedUserFolders gIsolatedUserFolders;

}  // namespace
