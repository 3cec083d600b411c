#pragma once

#include "updates/HttpAbort.h"
#include "updates/UpdateCheckConfig.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace quistleden::updates {

inline constexpr const char* kUpdatesUrlVariable = "QUISTLEDEN_UPDATES_URL";
inline constexpr const char* kUpdatesOffFileName = "updates-off";
inline constexpr const char* kUpdatesOffText =
    "The Quistleden plug-ins do not check for updates while this file is here.\n";
// Least time between two network attempts of all instances that share the folder.
inline constexpr std::int64_t kCheckIntervalSeconds = 600;
inline constexpr int kFetchTimeoutSeconds = 8;

// The system clock in whole seconds since 1970-01-01 00:00:00 UTC, truncated.
std::int64_t UnixTimeSeconds();

// Finds out in the background whether the maker offers a newer version, and
// publishes the answer for the editor. Every failure is silent and keeps the
// previous state. Shared between the plug-in object and the runner's job.
class UpdateCheck {
public:
  // Installs the default hooks, applies the environment overrides and
  // publishes the first state, so that readers see it before any pass.
  explicit UpdateCheck(UpdateCheckConfig config);
  UpdateCheck(const UpdateCheck&) = delete;
  UpdateCheck& operator=(const UpdateCheck&) = delete;

  // One network pass, throttled through the shared cache. Runner thread only;
  // takes no lock.
  void Run();
  // Re-reads the marker and the cache and publishes the result. Any thread.
  void Refresh();
  // Main thread: the settings menu's tick and switch.
  bool IsEnabled() const;
  void SetEnabled(bool on);
  // Any thread: ends a request in progress and keeps later passes off the
  // network, so that tearing the plug-in down never waits on a slow server.
  void Abort();

  const UpdateCheckConfig& Config() const { return mConfig; }

  struct PublishedState {
    std::optional<UpdateInfo> update;
    bool enabled = true;
    std::int32_t changeCount = 0;
  };
  // A copy of the published members, taken under stateMutex.
  PublishedState Published() const;

  // The published state. Readers lock stateMutex only for the time of a copy;
  // it guards these three members and nothing else.
  mutable std::mutex stateMutex;
  std::optional<UpdateInfo> publishedUpdate;
  bool publishedEnabled = true;
  std::int32_t changeCount = 0;

private:
  bool MarkerPresent() const;

  UpdateCheckConfig mConfig;
  net::HttpAbort mAbort;
};

} // namespace quistleden::updates
