/*
 * Connects a callback to the host's run loop through a reference-counted handler. Start records
 * the loop only once registration succeeds, and that pointer then serves as the running flag for
 * Stop and onTimer.
 */
#include "framework/RunLoopTimer.h"

namespace iplug {

using namespace Steinberg;

RunLoopTimer::RunLoopTimer(std::function<void()> tick) : mTick(std::move(tick)) {}

RunLoopTimer::~RunLoopTimer() = default;

bool RunLoopTimer::Start(Linux::IRunLoop* runLoop, int intervalMs) {
  Stop();
  if (runLoop == nullptr)
    return false;
  if (runLoop->registerTimer(this, static_cast<Linux::TimerInterval>(intervalMs)) != kResultOk)
    return false;
  mRunLoop = runLoop;
  return true;
}

void RunLoopTimer::Stop() {
  if (mRunLoop) {
    auto loop = mRunLoop; // keep it alive while it lets go of us
    // Cleared before unregistering, so a tick arriving during that call is ignored.
    mRunLoop = nullptr;
    loop->unregisterTimer(this);
  }
}

void PLUGIN_API RunLoopTimer::onTimer() {
  if (mRunLoop && mTick)
    mTick();
}

tresult PLUGIN_API RunLoopTimer::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr)
    return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Linux::ITimerHandler::iid)) {
    addRef();
    *obj = static_cast<Linux::ITimerHandler*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API RunLoopTimer::addRef() { return ++mRefCount; }

uint32 PLUGIN_API RunLoopTimer::release() {
  // Keep the new count in a local, because members cannot be read after the delete.
  const uint32 n = --mRefCount;
  if (n == 0)
    delete this;
  return n;
}

} // namespace iplug
