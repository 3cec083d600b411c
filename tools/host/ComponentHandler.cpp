/*
 * Records what a plug-in reports to its component handler and hands out copies of that record.
 * Begin, perform and end calls go into one list, which keeps their order across parameters;
 * restart requests and the dirty count are kept apart, so their order relative to edits is not
 * known. One mutex guards all three, so the plug-in may report from one thread while the host
 * reads from another.
 */
#include "tools/host/ComponentHandler.h"

#include "tools/host/InterfaceIds.h"

namespace elvarossine::host {

using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

Vst3Ptr<ComponentHandler> ComponentHandler::Create() {
  return Vst3Ptr<ComponentHandler>::Adopt(new ComponentHandler());
}

tresult PLUGIN_API ComponentHandler::queryInterface(const Steinberg::TUID iid, void** obj) {
  if (!obj) return Steinberg::kInvalidArgument;
  *obj = nullptr;
  // Both base interfaces derive from FUnknown, so a plain cast to it would be ambiguous. Answering
  // through IComponentHandler each time gives the object one stable identity pointer.
  if (SameIid(iid, Steinberg::FUnknown_iid) || SameIid(iid, Steinberg::Vst::IComponentHandler_iid)) {
    *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
  } else if (SameIid(iid, Steinberg::Vst::IComponentHandler2_iid)) {
    *obj = static_cast<Steinberg::Vst::IComponentHandler2*>(this);
  } else {
    return Steinberg::kNoInterface;
  }
  // The caller receives its own reference and has to release it.
  addRef();
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id) {
  std::lock_guard lock(mMutex);
  // Begin and end carry no value; the fixed 0.0 keeps comparisons of whole records predictable.
  mEdits.push_back({EditRecord::Kind::kBegin, id, 0.0});
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
  std::lock_guard lock(mMutex);
  mEdits.push_back({EditRecord::Kind::kPerform, id, value});
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id) {
  std::lock_guard lock(mMutex);
  mEdits.push_back({EditRecord::Kind::kEnd, id, 0.0});
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(Steinberg::int32 flags) {
  std::lock_guard lock(mMutex);
  mRestarts.push_back(flags);
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ComponentHandler::setDirty(Steinberg::TBool) {
  std::lock_guard lock(mMutex);
  ++mDirtyCalls;
  return Steinberg::kResultOk;
}

tresult PLUGIN_API ComponentHandler::requestOpenEditor(Steinberg::FIDString) { return Steinberg::kResultFalse; }
// Group edits are accepted but leave no trace in the record.
tresult PLUGIN_API ComponentHandler::startGroupEdit() { return Steinberg::kResultOk; }
tresult PLUGIN_API ComponentHandler::finishGroupEdit() { return Steinberg::kResultOk; }

std::vector<EditRecord> ComponentHandler::Edits() const {
  // The copy is made under the lock, so the caller can walk it while further edits arrive.
  std::lock_guard lock(mMutex);
  return mEdits;
}

std::vector<Steinberg::int32> ComponentHandler::RestartRequests() const {
  std::lock_guard lock(mMutex);
  return mRestarts;
}

Steinberg::int32 ComponentHandler::RestartFlags() const {
  std::lock_guard lock(mMutex);
  Steinberg::int32 all = 0;
  // Requests of 1, 4 and 4 give 5: repeats collapse, and no request at all gives 0.
  for (auto flags : mRestarts) all |= flags;
  return all;
}

int ComponentHandler::DirtyCalls() const {
  std::lock_guard lock(mMutex);
  return mDirtyCalls;
}

void ComponentHandler::Clear() {
  std::lock_guard lock(mMutex);
  mEdits.clear();
  mRestarts.clear();
  mDirtyCalls = 0;
}

}  // namespace elvarossine::host
