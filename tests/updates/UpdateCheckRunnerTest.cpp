/*
 * Drives the background update runner with recorded jobs first, and then with a real update check
 * talking to a local HTTP server. The job runs on the runner's own thread, so the tests learn of
 * its progress through a mutex-guarded log, a condition variable or polling with a time limit.
 * Destroying the runner is how a test stops it, and several tests measure how long that takes.
 * Short schedules keep the waits in milliseconds, while the tests that pass no schedule rely on
 * the long default first delay to be destroyed before a pass begins.
 */
#include "updates/UpdateCheckRunner.h"

#include "updates/MakerDataFolder.h"
#include "updates/RunUpdateCheck.h"
#include "updates/UpdateCheck.h"

#include "tests/updates/LocalHttpServer.h"
#include "tests/updates/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using quistleden::testing::LocalHttpServer;
using quistleden::testing::ReceivedRequest;
using quistleden::testing::ScopedEnv;
using quistleden::testing::ServerConnection;
using quistleden::testing::TempFolder;
using namespace quistleden::updates;

// Records when each pass started and ended; waits are bounded.
class PassLog {
public:
  void Start() {
    std::lock_guard<std::mutex> lock(mMutex);
    mStarts.push_back(Clock::now());
  }
  void End() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mEnds.push_back(Clock::now());
    }
    // Notified after the inner scope has released the mutex, so a woken waiter can take it at
    // once.
    mChanged.notify_all();
  }
  // Counts passes that have ended, including those that ended before the call, because the
  // predicate is tested before the first wait. Returns false when the bound runs out first.
  bool WaitForPasses(std::size_t count, std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, bound, [&] { return mEnds.size() >= count; });
  }
  // Hands out a copy, so a test can walk through it without the lock while the job keeps logging.
  std::vector<Clock::time_point> Starts() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStarts;
  }
  std::vector<Clock::time_point> Ends() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEnds;
  }
  // Counts starts, not ends: a job that has called Start already sees its own pass in the number.
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStarts.size();
  }

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Clock::time_point> mStarts;
  // Pairs with mStarts by index. While a pass is running, mStarts is one entry longer.
  std::vector<Clock::time_point> mEnds;
};

// The order is fixed delay, random extra, period, look interval. Fast(200ms, 100ms, 1h, 20ms)
// therefore asks for a first pass 200 to 300 ms in and the next one an hour after it.
UpdateRunnerSchedule Fast(std::chrono::milliseconds first, std::chrono::milliseconds spread,
                          std::chrono::milliseconds period, std::chrono::milliseconds look) {
  return UpdateRunnerSchedule{first, spread, period, look};
}

TEST(UpdateRunnerSchedule, TheProductScheduleStartsFourToTenSecondsInAndRepeatsEveryTenMinutes) {
  const UpdateRunnerSchedule schedule;
  EXPECT_EQ(schedule.firstDelayFixed, 4000ms);
  EXPECT_EQ(schedule.firstDelayRandom, 6000ms);
  EXPECT_EQ(schedule.period, 600s);
  EXPECT_EQ(schedule.lookInterval, 5000ms);

  // The fixed seed repeats the same generator sequence on each run. The range has 6001 whole
  // milliseconds, so an even draw hits each about 33 times in 200000 rounds, enough to expect both
  // ends.
  std::mt19937 generator(12345);
  std::chrono::milliseconds low = 1h, high = 0ms;
  for (int i = 0; i < 200000; ++i) {
    const auto delay = DrawFirstDelay(generator, schedule);
    low = std::min(low, delay);
    high = std::max(high, delay);
  }
  EXPECT_EQ(low, 4000ms);   // both ends of the range are drawn
  EXPECT_EQ(high, 10000ms);
}

TEST(UpdateCheckRunner, DestroyedDuringTheFirstWaitStopsAtOnceWithoutAPass) {
  PassLog log;
  const auto start = Clock::now();
  {
    // Without a schedule argument the default applies, so no pass can be due for at least 4 s, and
    // the scope closes after about 50 ms.
    UpdateCheckRunner runner([&] {
      log.Start();
      log.End();
    });
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_LT(Clock::now() - start, 2s) << "the product's 4 s first delay must not be waited out";
  EXPECT_EQ(log.Count(), 0u);
}

TEST(UpdateCheckRunner, FirstPassComesAfterTheFirstDelay) {
  PassLog log;
  const auto start = Clock::now();
  UpdateCheckRunner runner(
      [&] {
        log.Start();
        log.End();
      },
      {}, Fast(200ms, 100ms, 1h, 20ms));
  ASSERT_TRUE(log.WaitForPasses(1, 5s));
  // The start time was taken before the runner existed, so this gap can only be longer than the
  // real delay, and the lower bound cannot fail through slow scheduling.
  const auto first = log.Starts().front() - start;
  EXPECT_GE(first, 200ms);
  EXPECT_LT(first, 3s);
}

TEST(UpdateCheckRunner, PassesRepeatAPeriodAfterThePreviousPassEnded) {
  PassLog log;
  {
    UpdateCheckRunner runner(
        [&] {
          log.Start();
          // Start has already logged this pass, so the count is 1 only in the first one.
          std::this_thread::sleep_for(log.Count() == 1 ? 150ms : 10ms); // one slow pass
          log.End();
        },
        {}, Fast(0ms, 0ms, 100ms, 10ms));
    ASSERT_TRUE(log.WaitForPasses(4, 10s));
  }
  // Read after the runner is destroyed, so no pass is still adding entries.
  const auto starts = log.Starts();
  const auto ends = log.Ends();
  ASSERT_GE(ends.size(), 4u);
  // If the period ran from the start of a pass, the 150 ms first pass would outlast it and the
  // second would follow almost at once, with a gap far below 100 ms.
  for (std::size_t i = 1; i < ends.size(); ++i)
    EXPECT_GE(starts[i] - ends[i - 1], 100ms) << i;
}

TEST(UpdateCheckRunner, AJobThatThrowsNeverEndsTheThread) {
  PassLog log;
  {
    UpdateCheckRunner runner(
        [&] {
          log.Start();
          log.End();
          // Odd passes throw a standard exception and even ones an int, so a handler for
          // std::exception alone would let the second pass end the program. A third pass shows
          // that both kinds were caught.
          if (log.Count() % 2)
            throw std::runtime_error("boom");
          throw 42;
        },
        {}, Fast(0ms, 0ms, 20ms, 5ms));
    EXPECT_TRUE(log.WaitForPasses(3, 10s));
  }
}

TEST(UpdateCheckRunner, StopAbortsAPassInProgressAndWaitsForItToEnd) {
  std::mutex mutex;
  std::condition_variable changed;
  bool inPass = false, aborted = false, passEnded = false;
  const auto job = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    inPass = true;
    changed.notify_all();
    // Waiting releases the mutex, which is what lets the abort callback take it and set the flag.
    changed.wait_for(lock, 20s, [&] { return aborted; }); // a pass that would take long
    std::this_thread::sleep_for(20ms);
    passEnded = true;
  };
  const auto abort = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    aborted = true;
    changed.notify_all();
  };
  auto runner = std::make_unique<UpdateCheckRunner>(job, abort, Fast(0ms, 0ms, 1h, 10ms));
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The runner must be destroyed in the middle of the pass; without this wait it could be
    // stopped before the job had begun.
    ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return inPass; }));
  }
  const auto start = Clock::now();
  runner.reset();
  // Left alone, the job would wait 20 s, so a return within 2 s shows that the abort callback ran
  // before the wait for the thread.
  EXPECT_LT(Clock::now() - start, 2s);
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_TRUE(aborted);
  EXPECT_TRUE(passEnded) << "the destructor returns only after the pass";
}

// The plug-in's arrangement: a real check against a server that never answers.
class RunnerWithRealCheck : public testing::Test {
protected:
  std::shared_ptr<UpdateCheck> MakeCheck(const std::string& url) {
    // The variable is set only until this function returns, so the check has to take the address
    // over while it is being constructed.
    ScopedEnv feed("QUISTLEDEN_UPDATES_URL", url.c_str());
    UpdateCheckConfig config;
    config.productId = "elvarossine";
    config.currentVersion = "0.4.21";
    config.folder = mFolder;
    config.feedUrl = "https://www.quistleden.invalid/updates.json";
    return std::make_shared<UpdateCheck>(std::move(config));
  }
  TempFolder mTemp;
  // Must stay below mTemp: members are initialised in order of declaration, and this one uses its
  // path.
  std::filesystem::path mFolder = MakerDataFolder(mTemp.Path());
};

TEST_F(RunnerWithRealCheck, StoppingDuringASlowRequestReturnsPromptly) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) { connection.StaySilent(); });
  auto check = MakeCheck(server.Url("/updates.json"));
  std::weak_ptr<UpdateCheck> watch = check;
  auto runner = StartUpdateCheckRunner(check, Fast(0ms, 0ms, 1h, 10ms));
  check.reset(); // the plug-in lets go first; the job keeps the check alive
  // Makes sure the request is really under way, so that the stop below interrupts it and not the
  // first delay.
  ASSERT_TRUE(server.WaitForConnections(1, 5s));
  EXPECT_FALSE(watch.expired());
  const auto start = Clock::now();
  runner.reset();
  EXPECT_LT(Clock::now() - start, 2s) << "must not wait out the 8 s request time-out";
  EXPECT_TRUE(watch.expired()) << "the runner's reference went with it";
}

TEST_F(RunnerWithRealCheck, AnInstanceDestroyedEarlyLeavesNoTrace) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) {
    connection.Send(LocalHttpServer::Response(200, "{}"));
  });
  auto check = MakeCheck(server.Url("/updates.json"));
  {
    auto runner = StartUpdateCheckRunner(check);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_FALSE(std::filesystem::exists(mFolder / "updates.json"));
}

TEST_F(RunnerWithRealCheck, APassFetchesCachesAndPublishes) {
  LocalHttpServer server([](ServerConnection& connection, const ReceivedRequest&) {
    connection.Send(LocalHttpServer::Response(
        200, "{\"elvarossine\":{\"version\":\"0.5.0\",\"page\":\"/elvarossine/0-5-0\"}}"));
  });
  auto check = MakeCheck(server.Url("/updates.json"));
  EXPECT_FALSE(check->Published().update.has_value());
  // The test never calls Refresh itself, so an update can only appear if the runner's job both
  // fetches and publishes.
  auto runner = StartUpdateCheckRunner(check, Fast(0ms, 0ms, 1h, 10ms));
  const auto until = Clock::now() + 5s;
  while (!check->Published().update && Clock::now() < until)
    std::this_thread::sleep_for(10ms);
  const auto published = check->Published();
  ASSERT_TRUE(published.update.has_value());
  EXPECT_EQ(published.update->version, "0.5.0");
  EXPECT_EQ(published.update->url, "https://www.quistleden.com/elvarossine/0-5-0");
  // Stopped before the connections are counted, so that no later pass can change the number.
  runner.reset();
  EXPECT_EQ(server.Connections(), 1);
}

} // namespace
