#pragma once

#include "updates/UpdateCache.h"
#include "updates/UpdateCheckConfig.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace quistleden::updates {

struct VersionTriple {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t patch = 0;
  bool valid = false;
};

// Exactly three components of one to four decimal digits separated by single
// points; anything else is not valid.
VersionTriple ParseVersion(std::string_view text);

// Whether a feed's page value may follow the maker's origin: a plain absolute
// path of 1 to 100 bytes from letters, digits, '#', '-', '/' and '_', not
// starting with two slashes, so it can never move the address to another host
// or scheme.
bool IsPlainPagePath(std::string_view page);

// The newer version that the cached feed names for config.productId, if any.
std::optional<UpdateInfo> EvaluateFeed(const UpdateCheckConfig& config, const UpdateCache& cache);

} // namespace quistleden::updates
