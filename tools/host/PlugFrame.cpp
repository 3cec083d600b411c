/*
 * Answers a plug-in view's calls to its host frame: interface queries, with the run loop passed on
 * to the host context, and resize requests, which are logged and then granted or refused.
 */
#include "tools/host/PlugFrame.h"

#include "tools/host/HostContext.h"
#include "tools/host/InterfaceIds.h"

namespace elvarossine::host {

using Steinberg::tresult;

Vst3Ptr<PlugFrame> PlugFrame::Create(Vst3Ptr<HostContext> runLoopOwner) {
  return Vst3Ptr<PlugFrame>::Adopt(new PlugFrame(std::move(runLoopOwner)));
}

tresult PLUGIN_API PlugFrame::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  if (SameIid(iid, Steinberg::FUnknown_iid) || SameIid(iid, Steinberg::IPlugFrame_iid)) {
    *obj = static_cast<Steinberg::IPlugFrame*>(this);
    addRef();
    return Steinberg::kResultOk;
  }
  // Without a host context this falls through to kNoInterface. Otherwise the context's own
  // queryInterface fills obj, so no addRef on the frame is due.
  if (SameIid(iid, Steinberg::Linux::IRunLoop_iid) && mHost) {
    // The run loop is the host context's, so timers of view and plug-in share one clock.
    return mHost->queryInterface(iid, obj);
  }
  return Steinberg::kNoInterface;
}

tresult PLUGIN_API PlugFrame::resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) {
  if (!view || !newSize) return Steinberg::kInvalidArgument;
  // Logged before the decision, so refused requests appear in the list too.
  mRequests.push_back(*newSize);
  if (!mAllowResize) return Steinberg::kResultFalse;
  return view->onSize(newSize);
}

}  // namespace elvarossine::host
