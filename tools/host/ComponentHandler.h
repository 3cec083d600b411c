#pragma once

#include <mutex>
#include <vector>

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tools/host/RefCount.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// One call the plug-in made to the host's component handler.
struct EditRecord {
  enum class Kind { kBegin, kPerform, kEnd };
  Kind kind;
  Steinberg::Vst::ParamID id;
  Steinberg::Vst::ParamValue value;  // performEdit only
  bool operator==(const EditRecord&) const = default;
};

// The host's component handler: remembers every edit gesture and restart request in order.
class ComponentHandler final : public Steinberg::Vst::IComponentHandler,
                               public Steinberg::Vst::IComponentHandler2 {
 public:
  static Vst3Ptr<ComponentHandler> Create();

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  ELV_HOST_REFCOUNT_METHODS

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

  Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
  Steinberg::tresult PLUGIN_API startGroupEdit() override;
  Steinberg::tresult PLUGIN_API finishGroupEdit() override;

  std::vector<EditRecord> Edits() const;
  std::vector<Steinberg::int32> RestartRequests() const;
  // The flags of every restart request so far, or-ed together.
  Steinberg::int32 RestartFlags() const;
  int DirtyCalls() const;
  void Clear();

 private:
  ComponentHandler() = default;
  ~ComponentHandler() = default;

  RefCount mRefs;
  mutable std::mutex mMutex;
  std::vector<EditRecord> mEdits;
  std::vector<Steinberg::int32> mRestarts;
  int mDirtyCalls = 0;
};

}  // namespace elvarossine::host
