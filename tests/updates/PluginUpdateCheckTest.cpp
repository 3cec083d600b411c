/*
 * Checks how the plug-in drives its update check, above all that destroying the plug-in never
 * waits for the network. Two tests use a feed that accepts connections and stays silent, and
 * destroy the plug-in once before its first request and once during it. The third leaves the
 * environment overrides out and looks at the default feed address and folder.
 */
#include "plugin/Elvarossine.h"

#include "updates/UpdateCheck.h"

#include "tests/updates/LocalHttpServer.h"
#include "tests/updates/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quistleden::testing::LocalHttpServer;
using quistleden::testing::ReceivedRequest;
using quistleden::testing::ScopedEnv;
using quistleden::testing::ServerConnection;
using quistleden::testing::TempFolder;

// The plug-in with its feed at a local server that accepts and never answers,
// and its maker folder in a temporary folder.
class PluginWithSilentFeed : public testing::Test {
protected:
  LocalHttpServer mServer{[](ServerConnection& connection, const ReceivedRequest&) { connection.StaySilent(); }};
  TempFolder mData;
  // Must follow mServer, whose port is known only after it has been constructed. Members are
  // destroyed in reverse, so the variables are restored before the server and folder go.
  ScopedEnv mUrl{"QUISTLEDEN_UPDATES_URL", mServer.Url("/updates.json").c_str()};
  ScopedEnv mFolder{"QUISTLEDEN_DATA_FOLDER", mData.Path().c_str()};
};

TEST_F(PluginWithSilentFeed, DestroyedSoonAfterConstructionReturnsAtOnceWithoutTraffic) {
  const auto start = Clock::now();
  {
    Elvarossine plugin(iplug::InstanceInfo{});
    ASSERT_NE(plugin.GetUpdateCheck(), nullptr);
    EXPECT_TRUE(plugin.GetUpdateCheck()->IsEnabled());
    EXPECT_EQ(plugin.GetUpdateCheck()->Config().productId, "elvarossine");
    EXPECT_EQ(plugin.GetUpdateCheck()->Config().currentVersion, "0.4.21");
    EXPECT_EQ(plugin.GetUpdateCheck()->Config().folder, mData.Path());
  }
  EXPECT_LT(Clock::now() - start, 2s);
  // The server counts a connection as soon as it accepts one, so zero means that not even an
  // unfinished request arrived.
  EXPECT_EQ(mServer.Connections(), 0);
  EXPECT_FALSE(std::filesystem::exists(mData.Path() / "updates.json"));
}

TEST_F(PluginWithSilentFeed, DestroyedDuringTheFirstRequestReturnsPromptly) {
  // Held by pointer so that the destruction can be timed on its own.
  auto plugin = std::make_unique<Elvarossine>(iplug::InstanceInfo{});
  // The product's first pass comes 4 to 10 seconds after construction.
  ASSERT_TRUE(mServer.WaitForConnections(1, 12s));
  EXPECT_TRUE(std::filesystem::exists(mData.Path() / "updates.json")) << "the attempt is recorded first";
  // The handler keeps the connection open without a word, so the request is still pending when the
  // plug-in is destroyed.
  const auto start = Clock::now();
  plugin.reset();
  EXPECT_LT(Clock::now() - start, 2s) << "tear-down must not wait out the request's time-outs";
}

TEST(PluginUpdateCheck, FeedAndFolderDefaultToTheMakersSiteAndTheUsersDataFolder) {
  TempFolder data;
  // Points the user data folder at a temporary one. The marker has to be written before the
  // plug-in is constructed below.
  ScopedEnv xdg("XDG_DATA_HOME", data.Path().c_str());
  // The real feed address is in use here: the opt-out marker keeps every pass off the network.
  quistleden::testing::WriteFileText(data.Path() / "Quistleden" / "Shared" / "updates-off", "");
  Elvarossine plugin(iplug::InstanceInfo{});
  EXPECT_FALSE(plugin.GetUpdateCheck()->IsEnabled());
  EXPECT_EQ(plugin.GetUpdateCheck()->Config().feedUrl, "https://www.quistleden.com/updates.json");
  EXPECT_EQ(plugin.GetUpdateCheck()->Config().folder, data.Path() / "Quistleden" / "Shared");
}

} // namespace
