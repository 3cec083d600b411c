#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "tools/host/RefCount.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// The host context handed to initialize: IHostApplication, and, when asked for, a Linux run loop
// whose clock only moves when the host says so. Tests drive the plug-in's timers through AdvanceMs.
class HostContext final : public Steinberg::Vst::IHostApplication, public Steinberg::Linux::IRunLoop {
 public:
  struct Options {
    std::string name = "Elvarossine test host";
    bool offerRunLoop = true;
  };
  static Vst3Ptr<HostContext> Create(Options options);
  static Vst3Ptr<HostContext> Create() { return Create(Options{}); }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

  // Moves the run loop's clock on by ms and fires every timer that falls due on the way, in time order.
  // Returns the number of timer calls made.
  int AdvanceMs(std::uint64_t ms);
  // Calls the event handlers whose descriptors are readable now (no waiting).
  int PumpEventHandlers();
  std::size_t TimerCount() const { return mTimers.size(); }
  std::size_t EventHandlerCount() const { return mEventHandlers.size(); }
  std::uint64_t NowMs() const { return mNowMs; }
  // Drops every handler the plug-in left registered (the host calls this before unloading the module).
  void ReleaseHandlers();

 private:
  explicit HostContext(Options options) : mOptions(std::move(options)) {}
  ~HostContext() = default;

  struct Timer {
    Vst3Ptr<Steinberg::Linux::ITimerHandler> handler;
    std::uint64_t intervalMs;
    std::uint64_t dueMs;
    std::uint64_t serial;
  };
  struct EventHandler {
    Vst3Ptr<Steinberg::Linux::IEventHandler> handler;
    int fd;
  };

  RefCount mRefs;
  Options mOptions;
  std::vector<Timer> mTimers;
  std::vector<EventHandler> mEventHandlers;
  std::uint64_t mNowMs = 0;
  std::uint64_t mNextSerial = 0;
};

}  // namespace elvarossine::host
