#pragma once
// A host context that offers REAPER's extension (when given one) and nothing else.

#include "plugin/ReaperHostApplication.h"
#include "pluginterfaces/base/funknown.h"

namespace elv_test {

class ReaperContext : public Steinberg::FUnknown {
public:
  explicit ReaperContext(IReaperHostApplication* reaper) : mReaper(reaper) {}
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    if (mReaper && Steinberg::FUnknownPrivate::iidEqual(iid, IReaperHostApplication::iid))
      return mReaper->queryInterface(iid, obj);
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
  IReaperHostApplication* mReaper;
};

} // namespace elv_test
