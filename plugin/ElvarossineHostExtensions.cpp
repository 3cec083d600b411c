// The host extensions beside the framework's VST3 interfaces: PreSonus' gain-reduction report and
// REAPER's host extension.

#include "plugin/Elvarossine.h"

using namespace Steinberg;

tresult PLUGIN_API Elvarossine::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr)
    return kInvalidArgument;
  void* found = nullptr;
  if (FUnknownPrivate::iidEqual(iid, Presonus::IGainReductionInfo::iid))
    found = static_cast<Presonus::IGainReductionInfo*>(this);
  else if (FUnknownPrivate::iidEqual(iid, Vst::IMidiMapping::iid))
    found = static_cast<Vst::IMidiMapping*>(this);
  else if (FUnknownPrivate::iidEqual(iid, Vst::ChannelContext::IInfoListener::iid))
    found = static_cast<Vst::ChannelContext::IInfoListener*>(this);
  if (found == nullptr)
    return IPlugVST3::queryInterface(iid, obj);
  addRef();
  *obj = found;
  return kResultOk;
}

uint32 PLUGIN_API Elvarossine::addRef() { return IPlugVST3::addRef(); }

uint32 PLUGIN_API Elvarossine::release() { return IPlugVST3::release(); }

tresult PLUGIN_API Elvarossine::initialize(FUnknown* context) {
  // A single-component plug-in is initialised as component and again as controller: the
  // reference taken the first time is the one kept.
  if (!mReaperHost.host)
    mReaperHost = elvarossine::plugin::TakeReaperHost(context);
  return IPlugVST3::initialize(context);
}

double PLUGIN_API Elvarossine::getGainReductionValueInDb() {
  if (GetBypassed() || ParamOn(kBypass))
    return 0.0;
  // Restarting from the last block rather than from 0 keeps a host that asks more often than
  // blocks arrive seeing the current reduction.
  const float last = mLastBlockGainReductionDb.load(std::memory_order_relaxed);
  const float held = mHeldGainReductionDb.exchange(last, std::memory_order_relaxed);
  return -static_cast<double>(held);
}
