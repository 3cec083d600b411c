/*
 * Keeps the time stamp and the feed in one JSON file, the feed as a quoted string inside it.
 * Reading judges the two parts separately, so a bad feed does not cost a good time stamp. The feed
 * is parsed only to prove that it is JSON; the text itself is what is kept.
 */
#include "updates/UpdateCache.h"

#include "presets/FileUtilities.h"
#include "updates/JsonParser.h"
#include "updates/QuoteJsonString.h"

#include <charconv>
#include <cmath>

namespace quistleden::updates {
namespace {

// A whole number that a signed 64-bit integer holds exactly as the same value.
bool ToWholeInt64(double value, std::int64_t& out) {
  // 2^63 is one more than the largest int64, so it is excluded, while -2^63 still fits. The range
  // test must precede the cast, which is undefined for values outside it.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!std::isfinite(value) || std::trunc(value) != value || value < -kTwoTo63 || value >= kTwoTo63)
    return false;
  out = static_cast<std::int64_t>(value);
  return true;
}

} // namespace

UpdateCache ReadUpdateCache(const std::filesystem::path& folder) {
  UpdateCache cache;
  if (folder.empty())
    return cache; // no folder known: nothing is ever read relative to the working folder
  const auto bytes = elvarossine::presets::ReadFileBounded(folder / kUpdateCacheFileName, kMaxUpdateCacheBytes);
  if (!bytes)
    return cache;
  const auto document = json::ParseJson(*bytes);
  if (!document || document->kind != json::kJsonObject)
    return cache;
  if (const json::JsonValue* checkedAt = document->Find("checked_at");
      checkedAt && checkedAt->kind == json::kJsonNumber) {
    std::int64_t whole = 0;
    if (ToWholeInt64(checkedAt->number, whole))
      cache.checkedAt = whole;
  }
  // The size limit applies to the unescaped text and is tested before the costlier parse.
  if (const json::JsonValue* feed = document->Find("feed"); feed && feed->kind == json::kJsonString &&
                                                             feed->string.size() <= kMaxFeedBytes &&
                                                             json::ParseJson(feed->string)) {
    cache.feed = feed->string;
  }
  return cache;
}

std::string UpdateCacheText(const UpdateCache& cache) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, cache.checkedAt);
  (void)error; // 24 characters always hold an int64
  std::string text = "{\"version\":1,\"checked_at\":";
  // to_chars writes no terminating NUL, so the digits are appended as a range up to `end`.
  text.append(digits, end);
  text += ",\"feed\":";
  text += json::QuoteJsonString(cache.feed);
  text += "}\n";
  return text;
}

bool WriteUpdateCache(const std::filesystem::path& folder, const UpdateCache& cache) {
  if (folder.empty())
    return false;
  return elvarossine::presets::WriteFileAtomically(folder / kUpdateCacheFileName, UpdateCacheText(cache));
}

} // namespace quistleden::updates
