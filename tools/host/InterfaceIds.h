/*
 * Ties each interface type to its identifier at compile time and builds a typed queryInterface on
 * top. A caller names only the type; the matching specialisation supplies the identifier, and the
 * reference the object returns goes straight into a smart pointer. SameIid serves the opposite
 * direction, where a host object compares a requested identifier with those it supports. Using a
 * type that has no specialisation fails to compile instead of failing at run time.
 */
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include "tools/host/GainReductionInfo.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// The interface identifier of T as the SDK's inline byte array. The SDK's FUID objects
// need its compiled sources; the byte arrays come with the headers alone.
template <class T>
struct InterfaceId;

// Writes one full specialisation of InterfaceId. Get returns a pointer to the SDK's static array,
// so nobody has to free it. To support another interface, include its header above and add a line
// before the #undef.
#define ELV_HOST_INTERFACE_ID(Type, Iid) \
  template <>                             \
  struct InterfaceId<Type> {              \
    static const ::Steinberg::int8* Get() { return Iid; } \
  };

// Each line must pair a type with its own identifier. The compiler cannot notice a mix-up, and
// QueryInterface would then treat the returned pointer as the wrong interface.
ELV_HOST_INTERFACE_ID(Steinberg::FUnknown, Steinberg::FUnknown_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IPluginBase, Steinberg::IPluginBase_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IPluginFactory, Steinberg::IPluginFactory_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IPluginFactory2, Steinberg::IPluginFactory2_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IPluginFactory3, Steinberg::IPluginFactory3_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IBStream, Steinberg::IBStream_iid)
ELV_HOST_INTERFACE_ID(Steinberg::ISizeableStream, Steinberg::ISizeableStream_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IPlugView, Steinberg::IPlugView_iid)
ELV_HOST_INTERFACE_ID(Steinberg::IPlugFrame, Steinberg::IPlugFrame_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Linux::IRunLoop, Steinberg::Linux::IRunLoop_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Linux::ITimerHandler, Steinberg::Linux::ITimerHandler_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Linux::IEventHandler, Steinberg::Linux::IEventHandler_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IComponent, Steinberg::Vst::IComponent_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IAudioProcessor, Steinberg::Vst::IAudioProcessor_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IProcessContextRequirements,
                      Steinberg::Vst::IProcessContextRequirements_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IEditController, Steinberg::Vst::IEditController_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IMidiMapping, Steinberg::Vst::IMidiMapping_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IComponentHandler, Steinberg::Vst::IComponentHandler_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IComponentHandler2, Steinberg::Vst::IComponentHandler2_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IHostApplication, Steinberg::Vst::IHostApplication_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IConnectionPoint, Steinberg::Vst::IConnectionPoint_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IAttributeList, Steinberg::Vst::IAttributeList_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::ChannelContext::IInfoListener, Steinberg::Vst::ChannelContext::IInfoListener_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IParamValueQueue, Steinberg::Vst::IParamValueQueue_iid)
ELV_HOST_INTERFACE_ID(Steinberg::Vst::IParameterChanges, Steinberg::Vst::IParameterChanges_iid)
ELV_HOST_INTERFACE_ID(Presonus::IGainReductionInfo, Presonus::IGainReductionInfo_iid)

#undef ELV_HOST_INTERFACE_ID

inline bool SameIid(const Steinberg::TUID a, const Steinberg::int8* b) {
  // Compares the contents, not the addresses: the host and a plug-in module each have their own
  // copy of these arrays, so equal identifiers can lie at different places.
  return Steinberg::FUnknownPrivate::iidEqual(a, b);
}

// queryInterface for T on any object; empty when the object does not answer it.
template <class T>
Vst3Ptr<T> QueryInterface(Steinberg::FUnknown* object) {
  // A null object gives an empty result, so the outcome of one query can be passed to the next
  // without a check between them.
  if (!object) return {};
  void* out = nullptr;
  // Both the result code and the pointer have to be good; an object that reports success but
  // leaves out null counts as not answering.
  if (object->queryInterface(InterfaceId<T>::Get(), &out) != Steinberg::kResultOk || !out) return {};
  // A successful queryInterface has already added a reference for the caller, so Adopt takes that
  // one over; adding another would keep the object alive for good. The cast from void* is valid
  // only because the object stores a pointer to exactly the requested interface, which is why the
  // queryInterface methods of the host classes cast before they assign.
  return Vst3Ptr<T>::Adopt(static_cast<T*>(out));
}

}  // namespace elvarossine::host
