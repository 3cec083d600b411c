#include "presets/FileUtilities.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <random>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace elvarossine::presets {
namespace {

namespace fs = std::filesystem;

// How many random temporary names a writer tries before it gives up; a clash
// needs another writer to have drawn the same 32-bit number.
constexpr int kTemporaryNameAttempts = 8;
constexpr std::size_t kReadBufferBytes = 16384;
// A temporary file of an atomic write that has not changed for this long is
// the leftover of a writer that never finished: no write takes that long.
constexpr std::time_t kStaleTemporarySeconds = 60;
// Decimal digits of the largest 32-bit value, the temporary name's suffix.
constexpr std::size_t kMaxSuffixDigits = 10;

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : mFd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Close(); }

  void Reset(int fd) {
    Close();
    mFd = fd;
  }

  int Get() const { return mFd; }
  bool IsOpen() const { return mFd >= 0; }

  // Closes now and says whether the close succeeded (a delayed write error
  // can surface only here).
  bool Close() {
    if (mFd < 0)
      return true;
    const int result = ::close(mFd);
    mFd = -1;
    return result == 0;
  }

private:
  int mFd;
};

std::uint32_t RandomWord() {
  try {
    std::random_device device;
    return static_cast<std::uint32_t>(device());
  } catch (...) {
    // Without an entropy source the name only has to differ from other
    // writers' names; O_EXCL still keeps a clash from doing any harm.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(::getpid());
  }
}

// A new file of this name, or -1. O_EXCL fails on any existing name, a link
// included, so nobody else's file is ever opened, followed or truncated.
int CreateExclusively(const fs::path& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    if (written == 0)
      return false;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  const fs::path which = folder.empty() ? fs::path(".") : folder;
  FileDescriptor fd(::open(which.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.IsOpen())
    ::fsync(fd.Get()); // the rename is done; a folder that cannot sync stays as it is
}

void CreateParentFolder(const fs::path& target) {
  const fs::path parent = target.parent_path();
  if (parent.empty())
    return;
  std::error_code ignored; // a failure shows up when the temporary file cannot be created
  fs::create_directories(parent, ignored);
}

// Fills the freshly created temporary file, syncs it to disk and renames it
// over the target. On any failure the temporary file is removed and the target
// is left untouched.
bool FillAndReplace(FileDescriptor& fd, const fs::path& temporary, const fs::path& target, std::string_view bytes) {
  bool ok = WriteAll(fd.Get(), bytes) && ::fsync(fd.Get()) == 0;
  ok = fd.Close() && ok;
  if (ok)
    ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

// The name of an atomic write's temporary file without its number.
std::string TemporaryPrefix(const fs::path& target) { return target.filename().string() + ".tmp-"; }

// The suffix as the writer makes it: the decimal digits of a 32-bit value,
// without sign or leading zeros.
bool IsTemporarySuffix(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxSuffixDigits || (digits.size() > 1 && digits[0] == '0'))
    return false;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() &&
         value <= std::numeric_limits<std::uint32_t>::max();
}

struct CloseFolder {
  void operator()(DIR* folder) const { ::closedir(folder); }
};

// Removes the temporary files that earlier writes of this target left behind
// when they were killed halfway. Only regular files of the writer's own name
// pattern that have been left unchanged for a while are removed: a link is
// never followed or removed, and a fresh file may belong to a writer at work.
// Everything is looked up relative to the open folder, so a folder replaced
// meanwhile cannot redirect the removal. Failures are ignored.
void RemoveStaleTemporaries(const fs::path& target) {
  const fs::path parent = target.parent_path();
  const std::unique_ptr<DIR, CloseFolder> folder(::opendir(parent.empty() ? "." : parent.c_str()));
  if (!folder)
    return;
  const std::string prefix = TemporaryPrefix(target);
  const std::time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(folder.get())) {
    const std::string_view name(entry->d_name);
    if (!name.starts_with(prefix) || !IsTemporarySuffix(name.substr(prefix.size())))
      continue;
    struct stat info {};
    if (::fstatat(::dirfd(folder.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        now - info.st_mtime <= kStaleTemporarySeconds)
      continue;
    ::unlinkat(::dirfd(folder.get()), entry->d_name, 0);
  }
}

bool HasExtension(const std::string& fileName, std::string_view extension) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot == 0)
    return false; // no dot, or only a leading one: no extension
  return std::string_view(fileName).substr(dot) == extension;
}

} // namespace

std::optional<std::string> ReadFileBounded(const std::filesystem::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check
  // below then turns it away.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen())
    return std::nullopt;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;

  const std::size_t readLimit = maxBytes == std::numeric_limits<std::size_t>::max() ? maxBytes : maxBytes + 1;
  std::string content;
  char buffer[kReadBufferBytes];
  while (content.size() < readLimit) {
    const std::size_t want = std::min(sizeof buffer, readLimit - content.size());
    const ssize_t got = ::read(fd.Get(), buffer, want);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return std::nullopt;
    }
    if (got == 0)
      break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  if (content.size() > maxBytes)
    return std::nullopt;
  return content;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  return ReadFileBounded(path, kMaxWholeFileBytes);
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  CreateParentFolder(target);
  RemoveStaleTemporaries(target);
  const std::string prefix = TemporaryPrefix(target);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    char digits[16];
    const std::string name =
        prefix + std::string(digits, std::to_chars(digits, digits + sizeof digits, RandomWord()).ptr);
    const fs::path temporary = target.parent_path() / name;
    FileDescriptor fd(CreateExclusively(temporary));
    if (fd.IsOpen())
      return FillAndReplace(fd, temporary, target, bytes);
    if (errno != EEXIST)
      return false;
  }
  return false;
}

bool WriteFileViaPartial(const std::filesystem::path& target, std::string_view bytes, std::string& errorText) {
  CreateParentFolder(target);
  fs::path temporary = target;
  temporary += ".partial";
  FileDescriptor fd(CreateExclusively(temporary));
  if (!fd.IsOpen() && errno == EEXIST) {
    // A leftover of an interrupted save. Removing the name never touches
    // what it points to or shares an inode with; a folder is not removed.
    if (::unlink(temporary.c_str()) == 0)
      fd.Reset(CreateExclusively(temporary));
  }
  if (fd.IsOpen() && FillAndReplace(fd, temporary, target, bytes))
    return true;
  errorText = "could not write " + target.string();
  return false;
}

bool RemoveFile(const std::filesystem::path& path, std::string& errorText) {
  std::error_code error;
  const bool removed = fs::remove(path, error);
  if (removed && !error)
    return true;
  errorText = "could not delete " + path.filename().string();
  return false;
}

std::vector<std::filesystem::path> ListFilesWithExtension(const std::filesystem::path& folder,
                                                          std::string_view extension) {
  std::vector<fs::path> found;
  std::error_code error;
  if (!fs::is_directory(fs::status(folder, error)))
    return found;
  fs::directory_iterator entry(folder, error);
  if (error)
    return found;
  const fs::directory_iterator end;
  while (entry != end) {
    std::error_code typeError;
    if (entry->is_regular_file(typeError) && HasExtension(entry->path().filename().string(), extension))
      found.push_back(entry->path());
    entry.increment(error);
    if (error)
      throw fs::filesystem_error("could not list the folder", folder, error);
  }
  return found;
}

} // namespace elvarossine::presets
