#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace quistleden::updates {

// When the runner's passes happen. The defaults are the product's schedule;
// tests shorten it so that they need not wait for minutes.
struct UpdateRunnerSchedule {
  std::chrono::milliseconds firstDelayFixed{4000};
  std::chrono::milliseconds firstDelayRandom{6000}; // uniform over whole ms 0..this, both included
  std::chrono::milliseconds period{600000};         // from the end of one pass to the start of the next
  std::chrono::milliseconds lookInterval{5000};     // between looks at the clock
};

// The fixed part plus a uniform draw of the random part, so that instances a
// host creates together spread their first passes.
std::chrono::milliseconds DrawFirstDelay(std::mt19937& generator, const UpdateRunnerSchedule& schedule);

// The program's one background thread per plug-in instance: runs a job on a
// fixed schedule, so that network access never happens on the host's threads.
// Knows nothing of updates. Nothing the job throws leaves the thread.
class UpdateCheckRunner {
public:
  // Starts the worker at once. `abort`, when given, is called by the destructor
  // (from the destroying thread) to make a pass in progress end early.
  explicit UpdateCheckRunner(std::function<void()> job, std::function<void()> abort = {},
                             UpdateRunnerSchedule schedule = {});
  // Requests the stop, aborts a pass in progress, wakes the worker and joins
  // it. Never call it from the job.
  ~UpdateCheckRunner();
  UpdateCheckRunner(const UpdateCheckRunner&) = delete;
  UpdateCheckRunner& operator=(const UpdateCheckRunner&) = delete;

private:
  void Work();
  void RunJob();
  // Waits until `until` or the stop; true when the stop was requested.
  bool WaitForStop(std::chrono::steady_clock::time_point until);

  std::function<void()> mJob;
  std::function<void()> mAbort;
  const UpdateRunnerSchedule mSchedule;
  std::mutex mMutex; // guards mStop, serves mWake; never held while the job runs
  std::condition_variable mWake;
  bool mStop = false;
  std::thread mThread; // last: starts after everything it uses exists
};

} // namespace quistleden::updates
