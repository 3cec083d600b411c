/*
 * Gives plug-ins a host application object and a Linux run loop with simulated time. The plug-in
 * gets the run loop through queryInterface and registers timers and descriptors, which stay idle
 * until the host calls AdvanceMs or PumpEventHandlers. The clock is a plain counter, so timer
 * order is repeatable, while descriptors are checked with a real poll. The lists are not locked,
 * so registration and pumping belong on one thread.
 */
#include "tools/host/HostContext.h"

#include <poll.h>

#include <algorithm>

#include "tools/host/AttributeList.h"
#include "tools/host/InterfaceIds.h"
#include "tools/host/Utf16.h"

namespace elvarossine::host {

using Steinberg::tresult;

Vst3Ptr<HostContext> HostContext::Create(Options options) {
  return Vst3Ptr<HostContext>::Adopt(new HostContext(std::move(options)));
}

tresult PLUGIN_API HostContext::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  // FUnknown is answered through IHostApplication, since both bases contain one. With offerRunLoop
  // off, a request for the run loop gets kNoInterface like any unknown interface.
  if (SameIid(iid, Steinberg::FUnknown_iid) || SameIid(iid, Steinberg::Vst::IHostApplication_iid)) {
    *obj = static_cast<Steinberg::Vst::IHostApplication*>(this);
  } else if (mOptions.offerRunLoop && SameIid(iid, Steinberg::Linux::IRunLoop_iid)) {
    *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
  } else {
    return Steinberg::kNoInterface;
  }
  addRef();
  return Steinberg::kResultOk;
}

tresult PLUGIN_API HostContext::getName(Steinberg::Vst::String128 name) {
  if (!name) return Steinberg::kInvalidArgument;
  Utf8ToUtf16(mOptions.name, name, 128);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API HostContext::createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  // Of the host classes plug-ins ask for, this host makes attribute lists only (no messages).
  if (cid && iid && SameIid(cid, Steinberg::Vst::IAttributeList_iid) && SameIid(iid, Steinberg::Vst::IAttributeList_iid)) {
    auto list = AttributeList::Create();
    *obj = static_cast<Steinberg::Vst::IAttributeList*>(list.Get());
    // The local pointer drops its reference on return; this one belongs to the caller.
    list->addRef();
    return Steinberg::kResultOk;
  }
  return Steinberg::kNoInterface;
}

tresult PLUGIN_API HostContext::registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) {
  if (!handler || fd < 0) return Steinberg::kInvalidArgument;
  // One handler may be registered for several descriptors, each as an entry of its own.
  mEventHandlers.push_back({Vst3Ptr<Steinberg::Linux::IEventHandler>::Share(handler), fd});
  return Steinberg::kResultOk;
}

tresult PLUGIN_API HostContext::unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) {
  const auto before = mEventHandlers.size();
  // Removes the handler's entries for all descriptors at once; kResultFalse means it had none.
  std::erase_if(mEventHandlers, [&](const EventHandler& e) { return e.handler.Get() == handler; });
  return mEventHandlers.size() < before ? Steinberg::kResultOk : Steinberg::kResultFalse;
}

tresult PLUGIN_API HostContext::registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval milliseconds) {
  // A zero interval would never move dueMs forward, and AdvanceMs would loop forever on that
  // timer.
  if (!handler || milliseconds == 0) return Steinberg::kInvalidArgument;
  // The first call is due one full interval after the current simulated time.
  mTimers.push_back({Vst3Ptr<Steinberg::Linux::ITimerHandler>::Share(handler), milliseconds,
                     mNowMs + milliseconds, mNextSerial++});
  return Steinberg::kResultOk;
}

tresult PLUGIN_API HostContext::unregisterTimer(Steinberg::Linux::ITimerHandler* handler) {
  const auto before = mTimers.size();
  std::erase_if(mTimers, [&](const Timer& t) { return t.handler.Get() == handler; });
  return mTimers.size() < before ? Steinberg::kResultOk : Steinberg::kResultFalse;
}

// With timers of 10 and 15 ms registered in that order at time 0, AdvanceMs(30) fires them at 10,
// 15, 20, 30 and 30, the 10 ms one first in the tie, and returns 5.
int HostContext::AdvanceMs(std::uint64_t ms) {
  const std::uint64_t target = mNowMs + ms;
  int calls = 0;
  for (;;) {
    // The earliest due timer; registration order breaks ties.
    auto next = std::min_element(mTimers.begin(), mTimers.end(), [](const Timer& a, const Timer& b) {
      return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.serial < b.serial;
    });
    if (next == mTimers.end() || next->dueMs > target) break;
    // The clock shows the due time during the callback, so a timer registered there counts from
    // that moment and can still fire within this advance.
    mNowMs = next->dueMs;
    // Rescheduled before the callback, because a change to mTimers there can invalidate next.
    // Adding to the due time keeps the period exact.
    next->dueMs += next->intervalMs;
    // The callback may register or unregister timers, so it runs on its own reference.
    auto handler = next->handler;
    handler->onTimer();
    ++calls;
  }
  mNowMs = target;
  return calls;
}

int HostContext::PumpEventHandlers() {
  int calls = 0;
  // Iterating over a copy lets callbacks change the registrations; a handler added meanwhile waits
  // for the next pump.
  auto handlers = mEventHandlers;
  for (auto& entry : handlers) {
    pollfd p{entry.fd, POLLIN, 0};
    // The zero timeout returns at once, and a descriptor reporting only an error or hang-up is not
    // dispatched.
    if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      entry.handler->onFDIsSet(entry.fd);
      ++calls;
    }
  }
  return calls;
}

void HostContext::ReleaseHandlers() {
  mTimers.clear();
  mEventHandlers.clear();
}

}  // namespace elvarossine::host
