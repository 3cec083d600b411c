#pragma once

#include <vector>

#include "pluginterfaces/gui/iplugview.h"
#include "tools/host/RefCount.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

class HostContext;

// The host's frame around a plug-in view: remembers resize requests, answers them by calling the
// view's onSize as hosts do, and offers the host context's run loop (Linux views run on it).
class PlugFrame final : public Steinberg::IPlugFrame {
 public:
  static Vst3Ptr<PlugFrame> Create(Vst3Ptr<HostContext> runLoopOwner);

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

  const std::vector<Steinberg::ViewRect>& ResizeRequests() const { return mRequests; }
  // Whether resize requests are granted (the view gets onSize) or refused.
  void SetAllowResize(bool allow) { mAllowResize = allow; }

 private:
  explicit PlugFrame(Vst3Ptr<HostContext> runLoopOwner) : mHost(std::move(runLoopOwner)) {}
  ~PlugFrame() = default;

  RefCount mRefs;
  Vst3Ptr<HostContext> mHost;
  std::vector<Steinberg::ViewRect> mRequests;
  bool mAllowResize = true;
};

}  // namespace elvarossine::host
