/*
 * Gives the update tests temporary folders, environment variables that are restored, and simple
 * file access. It also registers a global environment that runs before the first test: it clears
 * the proxy and override variables and points HOME and XDG_DATA_HOME at a temporary folder. A
 * ScopedEnv inside a test therefore restores these isolated values, not those of the caller.
 */
#include "tests/updates/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace quistleden::testing {

TempFolder::TempFolder() {
  // mkdtemp replaces the six X characters in place, so the pattern must be writable and afterwards
  // holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "elv-updates-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("mkdtemp");
  mPath = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // A test may have made parts read-only; give them back before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(mPath, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Entries can be removed only from a folder that is writable and searchable. The iterator
    // descends on its next increment, after the rights have been restored.
    if (it->is_directory(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(mPath, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name) {
  // The old value is copied, because the pointer from getenv may become invalid with the next
  // setenv. mHadValue tells a variable that was unset from one that was empty.
  if (const char* old = std::getenv(name)) {
    mHadValue = true;
    mOldValue = old;
  }
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (mHadValue)
    ::setenv(mName.c_str(), mOldValue.c_str(), 1);
  else
    ::unsetenv(mName.c_str());
}

std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Missing parent folders are created and an existing file is replaced.
void WriteFileText(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

namespace {

// Every test process: no proxy from the caller's environment may redirect the
// local requests, and no user folder is ever touched.
class IsolatedEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY", "QUISTLEDEN_UPDATES_URL", "QUISTLEDEN_DATA_FOLDER"})
      ::unsetenv(name);
    mData = std::make_unique<TempFolder>();
    ::setenv("XDG_DATA_HOME", mData->Path().c_str(), 1);
    ::setenv("HOME", mData->Path().c_str(), 1);
  }
  void TearDown() override { mData.reset(); }

private:
  std::unique_ptr<TempFolder> mData;
};

// The initializer runs before main, so linking this file in is enough to isolate a test program.
// GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kIsolation =
    ::testing::AddGlobalTestEnvironment(new IsolatedEnvironment);

} // namespace
} // namespace quistleden::testing
