/*
 * Tests the update check from the cache file on disk to the update it publishes. Most tests use a
 * fixture whose fake clock, fetch and permission are plain members, and some send real requests to
 * a local server instead. Run uses the cached time stamp to decide whether to fetch and stores the
 * outcome in the cache file, while Refresh judges the stored feed again and brings the published
 * state up to date. Checks built on the same folder share the stamp, the feed and the opt-out
 * marker. The parsing and page rules are tested without the fixture, through free functions.
 */
#include "updates/UpdateCheck.h"

#include "updates/MakerDataFolder.h"
#include "updates/QuoteJsonString.h"
#include "updates/UpdateCache.h"
#include "updates/UpdateFeed.h"

#include "tests/updates/LocalHttpServer.h"
#include "tests/updates/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using quistleden::net::HttpResult;
using quistleden::testing::LocalHttpServer;
using quistleden::testing::ReadFileText;
using quistleden::testing::ReceivedRequest;
using quistleden::testing::ScopedEnv;
using quistleden::testing::ServerConnection;
using quistleden::testing::TempFolder;
using quistleden::testing::WriteFileText;
using namespace quistleden::updates;

// A fixed present for the fake clock. The unit is seconds: the ten-minute throttle is tested as
// 600.
constexpr std::int64_t kNow = 1'800'000'000;

// Puts another product with a higher version first, so picking the wrong entry would show up as
// 9.9.9. Both arguments are pasted in unescaped, which lets a test pass JSON escape sequences
// through them.
std::string Feed(const std::string& version, const std::string& page = "/elvarossine") {
  return "{\"other\":{\"version\":\"9.9.9\",\"page\":\"/other\"},\"elvarossine\":{\"version\":\"" + version +
         "\",\"page\":\"" + page + "\"}}";
}

class UpdateCheckFixture : public testing::Test {
protected:
  // The callbacks capture the fixture and read its members when called, so a test can change mNow,
  // mResponse or mPermitted after the check has been built. The fixture must outlive the check.
  UpdateCheckConfig Config() {
    UpdateCheckConfig config;
    config.productId = "elvarossine";
    config.currentVersion = "0.4.21";
    config.folder = mFolder;
    config.feedUrl = "https://feed.invalid/updates.json";
    config.clock = [this] { return mNow; };
    config.fetch = [this](const std::string& url) {
      mFetchedUrls.push_back(url);
      return mResponse;
    };
    config.permission = [this] { return mPermitted; };
    return config;
  }
  UpdateCache Cache() const { return ReadUpdateCache(mFolder); }
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  void SeedCache(std::int64_t checkedAt, const std::string& feed) {
    ASSERT_TRUE(WriteUpdateCache(mFolder, UpdateCache{checkedAt, feed}));
  }

  TempFolder mTemp;
  // Needs mTemp to be initialised first, so it has to stay declared after it.
  fs::path mFolder = MakerDataFolder(mTemp.Path());
  std::int64_t mNow = kNow;
  bool mPermitted = true;
  HttpResult mResponse{200, Feed("0.4.22"), 0};
  std::vector<std::string> mFetchedUrls;
};

// ---- The cache file ----

TEST_F(UpdateCheckFixture, CacheTextIsExactlyOneLineOfJson) {
  // The feed is stored as a JSON string and not as a nested object, which is what allows it to be
  // given back byte for byte.
  EXPECT_EQ(UpdateCacheText(UpdateCache{42, ""}), "{\"version\":1,\"checked_at\":42,\"feed\":\"\"}\n");
  EXPECT_EQ(UpdateCacheText(UpdateCache{-7, "{}"}), "{\"version\":1,\"checked_at\":-7,\"feed\":\"{}\"}\n");
  ASSERT_TRUE(WriteUpdateCache(mFolder, UpdateCache{42, ""}));
  EXPECT_EQ(ReadFileText(mFolder / "updates.json"), "{\"version\":1,\"checked_at\":42,\"feed\":\"\"}\n");
}

TEST_F(UpdateCheckFixture, AnAcceptedFeedNearTheLimitFullOfEscapesReadsBack) {
  // Every '"' and '\' doubles in the cache, so this cache is far over 64 KiB.
  std::string feed = "{\"elvarossine\":{\"version\":\"0.4.22\",\"page\":\"/p\"},\"pad\":\"";
  // Each round adds two bytes, and the 4 leaves room for them and for the closing quote and brace.
  // The finished feed is therefore at the limit or one byte below it.
  while (feed.size() + 4 <= kMaxFeedBytes)
    feed += "\\\"";
  feed += "\"}";
  ASSERT_LE(feed.size(), kMaxFeedBytes);
  mResponse = HttpResult{200, feed, 0};
  UpdateCheck check(Config());
  check.Run();
  ASSERT_GT(fs::file_size(mFolder / "updates.json"), 2 * 65536u - 1000);
  const UpdateCache cache = Cache();
  EXPECT_EQ(cache.checkedAt, kNow);
  EXPECT_EQ(cache.feed, feed);

  // And so the shared throttle still holds.
  mNow += 10;
  // Ten seconds later the stamp must still be readable. A cache refused for its size would read as
  // stamp 0 and cause a second request.
  check.Run();
  EXPECT_EQ(mFetchedUrls.size(), 1u);
  check.Refresh();
  EXPECT_TRUE(check.Published().update.has_value());
}

TEST_F(UpdateCheckFixture, CacheFieldsReadAsDefaultsWhenMalformed) {
  // The two fields are read independently, so a bad stamp leaves a good feed usable and the other
  // way round. A stamp must be a whole number that fits 64 bits: 9.3e18 is just above the largest,
  // about 9.22e18, while the smallest is accepted. The feed must be a string that itself holds
  // valid JSON. Of duplicate members the first counts, and a document that is cut off or is not an
  // object yields both defaults.
  struct {
    std::string text;
    std::int64_t checkedAt;
    std::string feed;
  } const cases[] = {
      {"{\"checked_at\":5,\"feed\":\"{}\"}", 5, "{}"},
      {"{\"checked_at\":-5,\"feed\":\"[1]\"}", -5, "[1]"},
      {"{\"checked_at\":1.5,\"feed\":\"{}\"}", 0, "{}"},
      {"{\"checked_at\":\"5\",\"feed\":\"{}\"}", 0, "{}"},
      {"{\"checked_at\":1e300}", 0, ""},
      {"{\"checked_at\":9.3e18}", 0, ""},
      {"{\"checked_at\":-9223372036854775808}", std::numeric_limits<std::int64_t>::min(), ""},
      {"{\"checked_at\":7,\"checked_at\":8}", 7, ""},
      {"{\"checked_at\":7,\"feed\":\"{not json\"}", 7, ""},
      {"{\"checked_at\":7,\"feed\":{}}", 7, ""},
      {"{\"feed\":\"1\",\"feed\":\"2\"}", 0, "1"},
      {"[{\"checked_at\":7}]", 0, ""},
      {"{\"checked_at\":7", 0, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    WriteFileText(mFolder / "updates.json", c.text);
    const UpdateCache cache = Cache();
    EXPECT_EQ(cache.checkedAt, c.checkedAt) << c.text;
    EXPECT_EQ(cache.feed, c.feed) << c.text;
  }
  // A missing file reads like an empty one, so the very first check finds stamp 0 and is due.
  fs::remove(mFolder / "updates.json");
  EXPECT_EQ(Cache().checkedAt, 0);

  // A feed string above the feed limit is refused even though it parses.
  const std::string huge = "\"" + std::string(kMaxFeedBytes, 'a') + "\"";
  // The letters fill the limit exactly and the two quotes put the text two bytes over it. Only the
  // feed is dropped; the stamp beside it still counts.
  WriteFileText(mFolder / "updates.json", "{\"checked_at\":3,\"feed\":" + quistleden::json::QuoteJsonString(huge) + "}");
  EXPECT_EQ(Cache().checkedAt, 3);
  EXPECT_EQ(Cache().feed, "");
}

// ---- Run: throttle, failures, opt-out ----

TEST_F(UpdateCheckFixture, FetchesOnlyWhenTheStampIsTenMinutesOldOrFromTheFuture) {
  // An age of 599 s is too young and 600 s is due. A stamp ahead of the clock is due as well, or a
  // clock set back would block checks until it caught up. The smallest 64-bit stamp covers
  // overflow: subtracting it from the present does not fit the type.
  struct {
    std::int64_t checkedAt;
    bool fetches;
  } const cases[] = {{kNow - 599, false}, {kNow - 600, true}, {kNow + 1, true}, {0, true},
                     {kNow, false},       {std::numeric_limits<std::int64_t>::min(), true}};
  for (const auto& c : cases) {
    SeedCache(c.checkedAt, "");
    mFetchedUrls.clear();
    UpdateCheck check(Config());
    check.Run();
    EXPECT_EQ(mFetchedUrls.size(), c.fetches ? 1u : 0u) << c.checkedAt;
    // A fetch moves the stamp to the present, and a throttled pass must leave it as it was.
    EXPECT_EQ(Cache().checkedAt, c.fetches ? kNow : c.checkedAt) << c.checkedAt;
  }
}

TEST_F(UpdateCheckFixture, TwoInstancesShareTheThrottleThroughTheCache) {
  UpdateCheck first(Config());
  UpdateCheck second(Config());
  first.Run();
  EXPECT_EQ(mFetchedUrls.size(), 1u);
  // Halfway through the ten minutes neither instance may fetch. The second has never fetched
  // itself, so only the stamp in the shared file can hold it back.
  mNow += 300;
  second.Run();
  first.Run();
  EXPECT_EQ(mFetchedUrls.size(), 1u);
  // The second instance sees the feed the first one fetched.
  second.Refresh();
  ASSERT_TRUE(second.Published().update.has_value());
  EXPECT_EQ(second.Published().update->version, "0.4.22");
  // Exactly 600 s after the first fetch the second instance is due. Its new stamp then holds back
  // the first one too.
  mNow = kNow + 600;
  second.Run();
  EXPECT_EQ(mFetchedUrls.size(), 2u);
  first.Run();
  EXPECT_EQ(mFetchedUrls.size(), 2u);
}

TEST_F(UpdateCheckFixture, AcceptedFeedIsCachedExactlyAsReceived) {
  // White space around the object is valid JSON, so the feed is accepted, and it must reach the
  // cache untrimmed.
  mResponse.body = " \n" + Feed("0.5.0") + "\r\n ";
  UpdateCheck check(Config());
  EXPECT_FALSE(check.Published().update.has_value());
  check.Run();
  EXPECT_EQ(mFetchedUrls, std::vector<std::string>{"https://feed.invalid/updates.json"});
  EXPECT_EQ(Cache().feed, mResponse.body);
  EXPECT_EQ(Cache().checkedAt, kNow);
  check.Refresh();
  const auto published = check.Published();
  ASSERT_TRUE(published.update.has_value());
  EXPECT_EQ(published.update->version, "0.5.0");
  EXPECT_EQ(published.update->url, "https://www.quistleden.com/elvarossine");
  // Going from no update to this one is a single change.
  EXPECT_EQ(published.changeCount, 1);
}

TEST_F(UpdateCheckFixture, EveryFailedOrRejectedFetchKeepsThePreviousFeed) {
  const std::string good = Feed("0.4.30");
  // A valid object, but its wrapping of ten bytes around the padding takes it over the size limit.
  std::string longObject = "{\"pad\":\"" + std::string(kMaxFeedBytes, 'x') + "\"}";
  // Where a body holds a feed, it offers 0.9.0, so a response accepted by mistake would replace
  // 0.4.30 visibly. An array or a string around a feed is refused because the top level must be an
  // object, and one stray character after the object is enough to reject it.
  const HttpResult failures[] = {
      {0, "", 0},
      {404, Feed("0.9.0"), 0},
      {500, Feed("0.9.0"), 0},
      {301, Feed("0.9.0"), 0},
      {200, "[" + Feed("0.9.0") + "]", 0},
      {200, "\"" + Feed("0.9.0") + "\"", 0},
      {200, "not json", 0},
      {200, "", 0},
      {200, longObject, 0},
      {200, Feed("0.9.0") + "x", 0},
  };
  for (const HttpResult& failure : failures) {
    // A stamp one hour old makes each round due. The check built next already publishes the seeded
    // feed, before any Run.
    SeedCache(kNow - 3600, good);
    UpdateCheck check(Config());
    ASSERT_TRUE(check.Published().update.has_value());
    mResponse = failure;
    check.Run();
    const UpdateCache cache = Cache();
    EXPECT_EQ(cache.feed, good) << failure.status << " " << failure.body.substr(0, 40);
    // Stamping failures too keeps a server in trouble from being asked again before the ten
    // minutes are over.
    EXPECT_EQ(cache.checkedAt, kNow) << "the attempt still counts";
    check.Refresh();
    ASSERT_TRUE(check.Published().update.has_value());
    EXPECT_EQ(check.Published().update->version, "0.4.30");
  }
}

TEST_F(UpdateCheckFixture, ACacheThatCannotBeWrittenMeansNoRequest) {
  // Works even for a privileged user: nothing can be renamed over a non-empty folder.
  fs::create_directories(mFolder / "updates.json" / "inside");
  UpdateCheck check(Config());
  // The stamp has to be stored before the request goes out. If it cannot be, nothing would hold
  // back the next pass, so the request is not made at all.
  check.Run();
  EXPECT_TRUE(mFetchedUrls.empty());
}

TEST_F(UpdateCheckFixture, PermissionRefusedMeansNoRequestAndNoTrace) {
  mPermitted = false;
  UpdateCheck check(Config());
  check.Run();
  EXPECT_TRUE(mFetchedUrls.empty());
  // Permission is asked before the stamp is written, so a refusal leaves no cache file behind.
  EXPECT_FALSE(fs::exists(mFolder / "updates.json"));
}

TEST_F(UpdateCheckFixture, TheOptOutMarkerStopsChecksWhateverKindOfEntryItIs) {
  // Stamp 0 and a newer version mean that, without the marker, each round would both fetch and
  // publish.
  SeedCache(0, Feed("1.0.0"));
  for (int kind = 0; kind < 3; ++kind) {
    const fs::path marker = mFolder / "updates-off";
    fs::remove_all(marker);
    // The kinds are an empty file, a folder with contents and a symbolic link to nothing. The link
    // is the hard one: a test that follows links, as fs::exists does, would report it as absent.
    if (kind == 0)
      WriteFileText(marker, "");
    else if (kind == 1)
      fs::create_directories(marker / "sub");
    else
      fs::create_symlink(mFolder / "nowhere", marker);
    UpdateCheck check(Config());
    check.Run();
    EXPECT_TRUE(mFetchedUrls.empty()) << kind;
    EXPECT_FALSE(check.IsEnabled()) << kind;
    EXPECT_FALSE(check.Published().update.has_value()) << kind;
    EXPECT_EQ(Cache().checkedAt, 0) << kind;
  }
}

TEST_F(UpdateCheckFixture, SwitchingOffAndOnFollowsAtOnceWithoutNetwork) {
  // The fresh stamp rules out a fetch, and the constructor already publishes from the cache, which
  // is the first counted change.
  SeedCache(kNow, Feed("0.5.0"));
  UpdateCheck check(Config());
  ASSERT_TRUE(check.IsEnabled());
  ASSERT_TRUE(check.Published().update.has_value());
  EXPECT_EQ(check.Published().changeCount, 1);

  // Switching off writes the marker and withdraws the published update in the same call, without a
  // separate Refresh.
  check.SetEnabled(false);
  EXPECT_EQ(ReadFileText(mFolder / "updates-off"), kUpdatesOffText);
  // The comparison above follows any edit of the constant; this fixed length does not, so a
  // changed text has to be confirmed here.
  EXPECT_EQ(ReadFileText(mFolder / "updates-off").size(), 74u);
  EXPECT_FALSE(check.IsEnabled());
  EXPECT_FALSE(check.Published().update.has_value());
  EXPECT_EQ(check.Published().changeCount, 2);

  check.SetEnabled(true);
  EXPECT_FALSE(fs::exists(mFolder / "updates-off"));
  EXPECT_TRUE(check.IsEnabled());
  // The update comes back from the cached feed, which switching off had left in place.
  ASSERT_TRUE(check.Published().update.has_value());
  EXPECT_EQ(check.Published().changeCount, 3);
  EXPECT_TRUE(mFetchedUrls.empty());

  // Nothing changed, so nothing counts.
  check.Refresh();
  EXPECT_EQ(check.Published().changeCount, 3);

  // A marker that is a non-empty folder cannot be removed; the state says so.
  fs::create_directories(mFolder / "updates-off" / "sub");
  check.SetEnabled(true);
  // The answer comes from the marker found on disk and not from the value last asked for.
  EXPECT_FALSE(check.IsEnabled());
}

TEST_F(UpdateCheckFixture, ANewerVersionInTheFeedChangesThePublishedUpdate) {
  SeedCache(kNow, Feed("0.5.0"));
  UpdateCheck check(Config());
  // Rewrites the file behind the check's back, as another instance would. Refresh has to read it
  // again and not rely on what the constructor saw.
  SeedCache(kNow, Feed("0.6.0"));
  check.Refresh();
  EXPECT_EQ(check.Published().update->version, "0.6.0");
  EXPECT_EQ(check.Published().changeCount, 2);
  // Only the page differs here, and that alone must count as a change.
  SeedCache(kNow, Feed("0.6.0", "/other-page"));
  check.Refresh();
  EXPECT_EQ(check.Published().update->url, "https://www.quistleden.com/other-page");
  EXPECT_EQ(check.Published().changeCount, 3);
}

// ---- The version and page rules ----

TEST(ParseVersion, ReadsExactlyThreeShortNumbers) {
  // Each part has one to four digits, so 9999 passes and 10000 does not. Leading zeros are
  // accepted and 021 reads as 21. Signs, spaces, prefixes, suffixes and a missing or fourth part
  // make the whole text invalid.
  struct {
    const char* text;
    bool valid;
    int major, minor, patch;
  } const cases[] = {{"0.4.21", true, 0, 4, 21},  {"0.4.021", true, 0, 4, 21}, {"9999.9999.9999", true, 9999, 9999, 9999},
                     {"0.5", false, 0, 0, 0},     {"0.5.0.0", false, 0, 0, 0}, {"v0.5.0", false, 0, 0, 0},
                     {"0.5.0-beta", false, 0, 0, 0}, {"0.5.0 ", false, 0, 0, 0}, {" 0.5.0", false, 0, 0, 0},
                     {"10000.0.0", false, 0, 0, 0}, {"0..5", false, 0, 0, 0}, {"", false, 0, 0, 0},
                     {"1.2.", false, 0, 0, 0},    {"+1.2.3", false, 0, 0, 0}, {"1.-2.3", false, 0, 0, 0}};
  for (const auto& c : cases) {
    const VersionTriple v = ParseVersion(c.text);
    EXPECT_EQ(v.valid, c.valid) << c.text;
    // The zeros in the refused rows are only filler, so the parts are compared for valid texts
    // alone.
    if (c.valid) {
      EXPECT_EQ(v.major, c.major);
      EXPECT_EQ(v.minor, c.minor);
      EXPECT_EQ(v.patch, c.patch);
    }
  }
}

// Enough for EvaluateFeed, which gets its cache as an argument and needs no folder, clock or fetch
// here.
UpdateCheckConfig PlainConfig() {
  UpdateCheckConfig config;
  config.productId = "elvarossine";
  config.currentVersion = "0.4.21";
  return config;
}

TEST(EvaluateFeed, OnlyAStrictlyNewerReadableVersionIsAnUpdate) {
  // Parts are compared as numbers from left to right. Against 0.4.21, 0.10.0 is newer and 0.4.3 is
  // older, although comparing the texts would say the opposite both times. 0.4.021 is equal and so
  // not an update.
  struct {
    const char* version;
    bool update;
  } const cases[] = {{"0.4.22", true},     {"0.10.0", true},     {"1.0.0", true},       {"0.5.0", true},
                     {"0.4.21", false},    {"0.4.021", false},   {"0.4.3", false},      {"0.3.99", false},
                     {"0.5", false},       {"0.5.0.0", false},   {"v0.5.0", false},     {"0.5.0-beta", false},
                     {"0.5.0 ", false},    {"10000.0.0", false}, {"", false}};
  for (const auto& c : cases) {
    const auto update = EvaluateFeed(PlainConfig(), UpdateCache{0, Feed(c.version)});
    EXPECT_EQ(update.has_value(), c.update) << c.version;
    if (update) {
      EXPECT_EQ(update->version, c.version);
    }
  }
  UpdateCheckConfig malformedCurrent = PlainConfig();
  // When the running version cannot be read there is nothing to compare with, so not even 9.0.0 is
  // offered.
  malformedCurrent.currentVersion = "0.4";
  EXPECT_FALSE(EvaluateFeed(malformedCurrent, UpdateCache{0, Feed("9.0.0")}).has_value());
}

TEST(EvaluateFeed, PagesMustBePlainAbsolutePathsOnTheMakersSite) {
  // One slash and 99 letters make 100 characters, the longest page accepted; the row with one more
  // letter is refused.
  const std::string hundred = "/" + std::string(99, 'a');
  // The page is appended directly to the site's origin, which is why it must start with a slash:
  // with "@host" the site's name would turn into user information and "host" into the server.
  // After that only letters, digits, hyphen, underscore, slash and # pass, and a second slash at
  // the start is refused.
  struct {
    std::string page;
    bool accepted;
  } const cases[] = {{"/products/eq_1#new", true}, {"/", true}, {hundred, true}, {"/A-Z_09/#", true},
                     {"", false}, {"//example", false}, {"//example.com/x", false}, {"products", false},
                     {"/page.html", false}, {"/a?b", false}, {hundred + "a", false}, {"@host", false},
                     {"/@host", false}, {"https://evil.example/", false}, {"javascript:alert(1)", false},
                     {"/a b", false}, {"/a\\nb", false}, {"/a\\tb", false}, {"/\\\\host", false},
                     {"/%2F%2Fhost", false}, {"/a:b", false}, {"/\\u00e9", false}, {"/a\\u0000", false}};
  for (const auto& c : cases) {
    // Escapes in the table reach the feed as JSON escapes, so "/a\\nb" is decoded to a real line
    // break first. The rule must judge the decoded text, including an encoded zero character.
    const auto update = EvaluateFeed(PlainConfig(), UpdateCache{0, Feed("1.0.0", c.page)});
    EXPECT_EQ(update.has_value(), c.accepted) << c.page;
    if (update) {
      EXPECT_EQ(update->url, "https://www.quistleden.com" + c.page);
    }
  }
}

TEST(EvaluateFeed, TheEntryMustBeWellFormed) {
  const UpdateCheckConfig config = PlainConfig();
  auto evaluate = [&](const std::string& feed) { return EvaluateFeed(config, UpdateCache{0, feed}); };
  EXPECT_FALSE(evaluate("").has_value());
  EXPECT_FALSE(evaluate("[]").has_value());
  EXPECT_FALSE(evaluate("{}").has_value());
  EXPECT_FALSE(evaluate("{\"elvarossine\":\"1.0.0\"}").has_value());
  EXPECT_FALSE(evaluate("{\"elvarossine\":{\"version\":1,\"page\":\"/p\"}}").has_value());
  EXPECT_FALSE(evaluate("{\"elvarossine\":{\"version\":\"1.0.0\"}}").has_value());
  EXPECT_FALSE(evaluate("{\"elvarossine\":{\"version\":\"1.0.0\",\"page\":7}}").has_value());
  // The product id is matched with its case.
  EXPECT_FALSE(evaluate("{\"Elvarossine\":{\"version\":\"1.0.0\",\"page\":\"/p\"}}").has_value());
  // Only the outermost closing brace is absent. The entry itself is complete, but a document that
  // does not parse as a whole counts for nothing.
  EXPECT_FALSE(evaluate("{\"elvarossine\":{\"version\":\"1.0.0\",\"page\":\"/p\"}").has_value());
  // The first of two members counts, for the entry and within it.
  const auto first = evaluate(
      "{\"elvarossine\":{\"version\":\"0.4.25\",\"version\":\"0.4.1\",\"page\":\"/first\",\"page\":\"/second\"},"
      "\"elvarossine\":{\"version\":\"2.0.0\",\"page\":\"/later\"}}");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->version, "0.4.25");
  EXPECT_EQ(first->url, "https://www.quistleden.com/first");
  // The first version, 0.4.1, is older than the running one, so the newer duplicate after it must
  // not rescue the entry.
  const auto older = evaluate("{\"elvarossine\":{\"version\":\"0.4.1\",\"version\":\"0.4.25\",\"page\":\"/p\"}}");
  EXPECT_FALSE(older.has_value());
}

// ---- Defaults and environment ----

TEST_F(UpdateCheckFixture, EnvironmentReplacesFeedAndFolderButNeverThePageOrigin) {
  TempFolder other;
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) {
    connection.Send(LocalHttpServer::Response(200, Feed("0.5.1", "/news")));
  });
  ScopedEnv url("QUISTLEDEN_UPDATES_URL", server.Url("/feed.json?x=1").c_str());
  ScopedEnv folder("QUISTLEDEN_DATA_FOLDER", other.Path().c_str());
  UpdateCheckConfig config = Config();
  // With no callback set, the check uses its built-in HTTP request, which then reaches the local
  // server.
  config.fetch = nullptr; // the real request
  UpdateCheck check(std::move(config));
  EXPECT_EQ(check.Config().feedUrl, server.Url("/feed.json?x=1"));
  EXPECT_EQ(check.Config().folder, other.Path());
  check.Run();
  check.Refresh();
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Target(), "/feed.json");
  const auto published = check.Published();
  ASSERT_TRUE(published.update.has_value());
  // The feed came from the local server, yet the link still points to the maker's site: overriding
  // the feed address must not move the pages.
  EXPECT_EQ(published.update->url, "https://www.quistleden.com/news");
  EXPECT_TRUE(fs::exists(other.Path() / "updates.json"));
  EXPECT_FALSE(fs::exists(mFolder / "updates.json"));
}

TEST_F(UpdateCheckFixture, AnOverrideCannotTurnTheRequestIntoAFileRead) {
  const fs::path secret = mTemp.Path() / "secret.json";
  // A perfectly good feed, so if the file were read by any route its content would turn up in the
  // cache.
  WriteFileText(secret, Feed("5.0.0"));
  for (const std::string& override : {"file://" + secret.string(), secret.string(), std::string("ftp://127.0.0.1/")}) {
    // Removes the stamp of the previous round, which would otherwise throttle this one.
    fs::remove(mFolder / "updates.json");
    ScopedEnv url("QUISTLEDEN_UPDATES_URL", override.c_str());
    UpdateCheckConfig config = Config();
    config.fetch = nullptr;
    UpdateCheck check(std::move(config));
    check.Run();
    EXPECT_EQ(Cache().feed, "") << override;
    // The stamp shows that the pass got as far as attempting the request, so it was the address
    // that was turned down and not the throttle that stopped it.
    EXPECT_EQ(Cache().checkedAt, kNow) << override;
  }
}

TEST_F(UpdateCheckFixture, EmptyVariablesChangeNothing) {
  // A variable set to an empty text is not the same as an unset one: getenv returns a pointer to
  // it, not null. Both cases must leave the configuration alone.
  ScopedEnv url("QUISTLEDEN_UPDATES_URL", "");
  ScopedEnv folder("QUISTLEDEN_DATA_FOLDER", "");
  UpdateCheck check(Config());
  EXPECT_EQ(check.Config().feedUrl, "https://feed.invalid/updates.json");
  EXPECT_EQ(check.Config().folder, mFolder);
}

TEST(MakerDataFolder, IsSharedByTheMakersPlugins) {
  // No product id appears in the path, which is what lets different plug-ins share one stamp, feed
  // and opt-out marker.
  EXPECT_EQ(MakerDataFolder("/base"), fs::path("/base/Quistleden/Shared"));
}

TEST_F(UpdateCheckFixture, WithoutAKnownFolderNothingIsWrittenAndNothingFetched) {
  UpdateCheckConfig config = Config();
  config.folder.clear();
  const fs::path before = fs::current_path();
  // Joining a file name to an empty folder gives a relative path. Working inside the temporary
  // folder makes such a stray file land where the last check would find it.
  fs::current_path(mTemp.Path());
  {
    UpdateCheck check(std::move(config));
    check.Run();
    check.SetEnabled(false);
    check.SetEnabled(true);
    EXPECT_TRUE(check.IsEnabled());
  }
  // Put back before the checks and before the fixture deletes the folder that is current until
  // now.
  fs::current_path(before);
  EXPECT_TRUE(mFetchedUrls.empty());
  EXPECT_TRUE(fs::is_empty(mTemp.Path()));
}

TEST_F(UpdateCheckFixture, AbortEndsARequestInProgressAndKeepsLaterPassesOffTheNetwork) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) { connection.StaySilent(); });
  ScopedEnv url("QUISTLEDEN_UPDATES_URL", server.Url("/updates.json").c_str());
  UpdateCheckConfig config = Config();
  config.fetch = nullptr;
  UpdateCheck check(std::move(config));
  const auto start = std::chrono::steady_clock::now();
  // Run blocks while the server stays silent, so it needs its own thread for Abort to be called
  // meanwhile.
  std::thread pass([&] { check.Run(); });
  ASSERT_TRUE(server.WaitForConnections(1, 5s));
  check.Abort();
  pass.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  // An hour later the throttle would allow a request, so only the earlier Abort can keep this pass
  // off the network. It lasts for the life of the object.
  mNow += 3600;
  check.Run();
  EXPECT_FALSE(server.WaitForConnections(2, 100ms));
  EXPECT_EQ(Cache().checkedAt, kNow) << "an aborted check leaves the stamp alone";
}

} // namespace
