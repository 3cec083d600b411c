#include "updates/UpdateCheck.h"

#include "presets/FileUtilities.h"
#include "updates/HttpGet.h"
#include "updates/JsonParser.h"
#include "updates/MakerDataFolder.h"
#include "updates/UpdateCache.h"
#include "updates/UpdateFeed.h"

#include <chrono>
#include <cstdlib>
#include <system_error>

namespace quistleden::updates {
namespace {

const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool SamePublished(const std::optional<UpdateInfo>& a, const std::optional<UpdateInfo>& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

std::int64_t UnixTimeSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

UpdateCheck::UpdateCheck(UpdateCheckConfig config) : mConfig(std::move(config)) {
  if (!mConfig.clock)
    mConfig.clock = [] { return UnixTimeSeconds(); };
  if (!mConfig.fetch)
    mConfig.fetch = [this](const std::string& url) { return net::HttpGet(url, kFetchTimeoutSeconds, &mAbort); };
  if (!mConfig.permission)
    mConfig.permission = [] { return true; };
  // Taken as given: the request itself refuses anything but http and https.
  if (const char* url = NonEmptyVariable(kUpdatesUrlVariable))
    mConfig.feedUrl = url;
  if (const char* folder = NonEmptyVariable(kMakerDataFolderVariable))
    mConfig.folder = std::filesystem::path(folder);
  Refresh();
}

bool UpdateCheck::MarkerPresent() const {
  // Any entry of that name counts: a file, a folder, even a dangling link.
  if (mConfig.folder.empty())
    return false;
  std::error_code error;
  const auto status = std::filesystem::symlink_status(mConfig.folder / kUpdatesOffFileName, error);
  return !error && std::filesystem::exists(status);
}

void UpdateCheck::Run() {
  if (mAbort.IsAborted() || MarkerPresent() || !mConfig.permission())
    return;
  UpdateCache cache = ReadUpdateCache(mConfig.folder);
  const std::int64_t now = mConfig.clock();
  // A time stamp from the future (the clock was set back) never blocks checking.
  // The difference is taken unsigned: exact for any two stamps, never overflowing.
  const bool due = cache.checkedAt > now || static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(cache.checkedAt) >=
                                                static_cast<std::uint64_t>(kCheckIntervalSeconds);
  if (!due)
    return;
  // The attempt is recorded before the request, so instances that share the
  // folder throttle one another; one that cannot record it does not fetch.
  cache.checkedAt = now;
  if (!WriteUpdateCache(mConfig.folder, cache))
    return;
  const net::HttpResult response = mConfig.fetch(mConfig.feedUrl);
  if (response.status != 200 || response.body.size() > kMaxFeedBytes)
    return;
  const auto feed = json::ParseJson(response.body);
  if (!feed || feed->kind != json::kJsonObject)
    return;
  cache.feed = response.body;
  WriteUpdateCache(mConfig.folder, cache); // a failure keeps the old feed, as any failure does
}

void UpdateCheck::Refresh() {
  const bool enabled = !MarkerPresent();
  std::optional<UpdateInfo> update;
  if (enabled)
    update = EvaluateFeed(mConfig, ReadUpdateCache(mConfig.folder));
  std::lock_guard<std::mutex> lock(stateMutex);
  const bool changed = enabled != publishedEnabled || !SamePublished(update, publishedUpdate);
  publishedEnabled = enabled;
  publishedUpdate = std::move(update);
  if (changed)
    ++changeCount;
}

bool UpdateCheck::IsEnabled() const {
  std::lock_guard<std::mutex> lock(stateMutex);
  return publishedEnabled;
}

void UpdateCheck::SetEnabled(bool on) {
  if (mConfig.folder.empty()) {
    Refresh(); // nowhere to keep the choice
    return;
  }
  const std::filesystem::path marker = mConfig.folder / kUpdatesOffFileName;
  if (on) {
    std::error_code ignored; // a marker that cannot go shows in the menu's tick
    std::filesystem::remove(marker, ignored);
  } else {
    elvarossine::presets::WriteFileAtomically(marker, kUpdatesOffText);
  }
  Refresh();
}

void UpdateCheck::Abort() { mAbort.Abort(); }

UpdateCheck::PublishedState UpdateCheck::Published() const {
  std::lock_guard<std::mutex> lock(stateMutex);
  return PublishedState{publishedUpdate, publishedEnabled, changeCount};
}

} // namespace quistleden::updates
