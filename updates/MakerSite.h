#pragma once

namespace quistleden::updates {

// The maker's web site: published update pages always point here, whatever
// address the feed was fetched from.
inline constexpr const char* kMakerOrigin = "https://www.quistleden.com";
inline constexpr const char* kMakerFeedUrl = "https://www.quistleden.com/updates.json";

} // namespace quistleden::updates
