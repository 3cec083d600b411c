#pragma once
// A repeating timer on the host's Linux run loop (Steinberg::Linux::IRunLoop), which calls its
// tick function on the host's main thread. Reference counted as the run loop expects.

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <atomic>
#include <functional>

namespace iplug {

class RunLoopTimer final : public Steinberg::Linux::ITimerHandler {
public:
  explicit RunLoopTimer(std::function<void()> tick);

  // Main thread: registers with the run loop (replacing an earlier registration). False when the
  // run loop is null or refuses.
  bool Start(Steinberg::Linux::IRunLoop* runLoop, int intervalMs);
  // Main thread: unregisters; the tick is no longer called.
  void Stop();
  bool IsRunning() const { return mRunLoop != nullptr; }

  // Main thread, from the run loop.
  void PLUGIN_API onTimer() override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

private:
  ~RunLoopTimer();

  std::function<void()> mTick;
  Steinberg::IPtr<Steinberg::Linux::IRunLoop> mRunLoop;
  std::atomic<Steinberg::uint32> mRefCount{1};
};

} // namespace iplug
