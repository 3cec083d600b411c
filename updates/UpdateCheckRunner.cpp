#include "updates/UpdateCheckRunner.h"

#include <cstdint>

namespace quistleden::updates {
namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t SeedFromSystem() {
  try {
    std::random_device device;
    return static_cast<std::uint32_t>(device());
  } catch (...) {
    // No entropy source: the spread only has to differ between instances.
    const auto ticks = Clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) >> 32);
  }
}

} // namespace

std::chrono::milliseconds DrawFirstDelay(std::mt19937& generator, const UpdateRunnerSchedule& schedule) {
  const auto spread = schedule.firstDelayRandom.count() > 0 ? schedule.firstDelayRandom.count() : 0;
  std::uniform_int_distribution<long long> draw(0, spread);
  return schedule.firstDelayFixed + std::chrono::milliseconds(draw(generator));
}

UpdateCheckRunner::UpdateCheckRunner(std::function<void()> job, std::function<void()> abort,
                                     UpdateRunnerSchedule schedule)
    : mJob(std::move(job)), mAbort(std::move(abort)), mSchedule(schedule), mThread([this] { Work(); }) {}

UpdateCheckRunner::~UpdateCheckRunner() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  if (mAbort) {
    try {
      mAbort();
    } catch (...) {
      // The join below still ends the runner; it may only take longer.
    }
  }
  mWake.notify_all();
  if (mThread.joinable())
    mThread.join();
}

bool UpdateCheckRunner::WaitForStop(Clock::time_point until) {
  std::unique_lock<std::mutex> lock(mMutex);
  return mWake.wait_until(lock, until, [this] { return mStop; });
}

void UpdateCheckRunner::RunJob() {
  try {
    if (mJob)
      mJob();
  } catch (...) {
    // Background work fails silently; the next pass comes on schedule.
  }
}

void UpdateCheckRunner::Work() {
  try {
    std::mt19937 generator(SeedFromSystem());
    if (WaitForStop(Clock::now() + DrawFirstDelay(generator, mSchedule)))
      return;
    // Far enough back that the first look finds the period elapsed.
    auto lastPass = Clock::now() - std::chrono::hours(1);
    for (;;) {
      if (Clock::now() - lastPass >= mSchedule.period) {
        RunJob();
        lastPass = Clock::now();
      }
      if (WaitForStop(Clock::now() + mSchedule.lookInterval))
        return;
    }
  } catch (...) {
    // Nothing may leave the thread; without it the instance just stops checking.
  }
}

} // namespace quistleden::updates
