#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quistleden::updates {

inline constexpr const char* kUpdateCacheFileName = "updates.json";
// Largest feed accepted, fetched or cached.
inline constexpr std::size_t kMaxFeedBytes = 65536;
// Largest cache file read back: room for the largest feed even when every one
// of its bytes needs a six-byte escape, so an accepted feed never makes the
// cache unreadable (which would also lose the shared time stamp).
inline constexpr std::size_t kMaxUpdateCacheBytes = 6 * kMaxFeedBytes + 1024;

// What the cache file holds: the time of the last network attempt (0 for none)
// and the text of the last accepted feed (empty for none).
struct UpdateCache {
  std::int64_t checkedAt = 0;
  std::string feed;
};

// Missing, unreadable, oversized or malformed parts read as their defaults, as
// does everything when the folder is empty (unknown).
UpdateCache ReadUpdateCache(const std::filesystem::path& folder);

// The file's exact bytes for this content: one JSON object on one line.
std::string UpdateCacheText(const UpdateCache& cache);

// Replaces "updates.json" in the folder atomically; true when it now holds the
// cache. An empty folder is never written to.
bool WriteUpdateCache(const std::filesystem::path& folder, const UpdateCache& cache);

} // namespace quistleden::updates
