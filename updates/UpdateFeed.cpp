/*
 * Decides from the cached feed text whether a newer version of the configured product is on offer
 * and at which address. EvaluateFeed parses the text, finds the product's entry, and puts its page
 * through IsPlainPagePath and its version through ParseVersion before comparing. Each failed step
 * yields nullopt, so a caller cannot tell a malformed feed from an up-to-date product.
 */
#include "updates/UpdateFeed.h"

#include "updates/JsonParser.h"
#include "updates/MakerSite.h"

#include <array>

namespace quistleden::updates {
namespace {

constexpr std::size_t kLongestPage = 100;
constexpr std::size_t kLongestComponent = 4;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Null covers both a missing key and a value of another kind, so callers need one check.
const json::JsonValue* FindString(const json::JsonValue& object, std::string_view key) {
  const json::JsonValue* value = object.Find(key);
  return value && value->kind == json::kJsonString ? value : nullptr;
}

} // namespace

VersionTriple ParseVersion(std::string_view text) {
  VersionTriple version;
  std::array<std::int32_t, 3> components{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) {
      if (at >= text.size() || text[at] != '.')
        return version;
      ++at;
    }
    std::size_t digits = 0;
    std::int32_t value = 0;
    while (at < text.size() && IsAsciiDigit(text[at])) {
      // Four digits cap a component at 9999, so the multiplication below cannot overflow int32.
      if (++digits > kLongestComponent)
        return version;
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    if (digits == 0)
      return version;
    components[i] = value;
  }
  if (at != text.size())
    return version;
  // Written only after the full match, so a rejected text leaves 0.0.0 with valid false.
  version.major = components[0];
  version.minor = components[1];
  version.patch = components[2];
  version.valid = true;
  return version;
}

bool IsPlainPagePath(std::string_view page) {
  if (page.empty() || page.size() > kLongestPage || page[0] != '/')
    return false;
  if (page.size() > 1 && page[1] == '/')
    return false;
  for (const char c : page) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '#' && c != '-' && c != '/' && c != '_')
      return false;
  }
  return true;
}

std::optional<UpdateInfo> EvaluateFeed(const UpdateCheckConfig& config, const UpdateCache& cache) {
  if (cache.feed.size() > kMaxFeedBytes)
    return std::nullopt;
  const auto feed = json::ParseJson(cache.feed);
  if (!feed)
    return std::nullopt;
  const json::JsonValue* entry = feed->Find(config.productId);
  if (!entry)
    return std::nullopt;
  const json::JsonValue* version = FindString(*entry, "version");
  const json::JsonValue* page = FindString(*entry, "page");
  if (!version || !page || !IsPlainPagePath(page->string))
    return std::nullopt;
  const VersionTriple offered = ParseVersion(version->string);
  const VersionTriple current = ParseVersion(config.currentVersion);
  if (!offered.valid || !current.valid)
    return std::nullopt;
  const std::array<std::int32_t, 3> a{offered.major, offered.minor, offered.patch};
  const std::array<std::int32_t, 3> b{current.major, current.minor, current.patch};
  // Arrays compare numerically from major to patch: 1.10.0 beats 1.9.3 because 10 > 9. Equal
  // versions give no update.
  if (!(a > b))
    return std::nullopt;
  // The version is passed on as the feed spells it, including leading zeros.
  return UpdateInfo{version->string, std::string(kMakerOrigin) + page->string};
}

} // namespace quistleden::updates
