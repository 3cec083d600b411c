#pragma once

#include "updates/HttpResult.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace quistleden::updates {

// The newer version that the feed names, and the page that describes it.
struct UpdateInfo {
  std::string version; // exactly as the feed gives it
  std::string url;     // the maker's https origin followed by the feed's page path

  bool operator==(const UpdateInfo&) const = default;
};

struct UpdateCheckConfig {
  std::string productId;           // this product's key in the feed
  std::string currentVersion;      // "major.minor.patch"
  std::filesystem::path folder;    // holds "updates.json" and "updates-off"
  std::string feedUrl;             // where the feed is fetched
  // Hooks for another clock, transport or policy; empty ones get the defaults
  // (the system clock in whole seconds, an HTTP GET with 8 s per phase, always).
  std::function<std::int64_t()> clock;
  std::function<net::HttpResult(const std::string& url)> fetch;
  std::function<bool()> permission;
};

} // namespace quistleden::updates
