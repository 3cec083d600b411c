/*
 * Drives a plug-in through its life: create and initialize the component, find or create its
 * controller, connect the handler, then set up, start, process and stop. Flags record which steps
 * succeeded, so teardown reverses only those, even when creation fails halfway. Saved state
 * travels through a MemoryStream, whose position must be rewound between a writer and each reader.
 */
#include "tools/host/PluginInstance.h"

#include <cstring>

namespace elvarossine::host {

using Steinberg::kResultOk;
using Steinberg::tresult;
namespace Vst = Steinberg::Vst;

std::unique_ptr<PluginInstance> PluginInstance::Create(Steinberg::IPluginFactory* factory,
                                                       const std::array<std::uint8_t, 16>& classId,
                                                       Steinberg::FUnknown* hostContext, std::string& error) {
  if (!factory) {
    error = "no factory";
    return nullptr;
  }
  // Every failed return below destroys this object, and Shutdown then cleans up according to the
  // flags set so far.
  std::unique_ptr<PluginInstance> instance(new PluginInstance());
  Steinberg::TUID cid;
  std::memcpy(cid, classId.data(), sizeof cid);

  void* object = nullptr;
  if (factory->createInstance(cid, Vst::IComponent_iid, &object) != kResultOk || !object) {
    error = "the factory could not create the component";
    return nullptr;
  }
  instance->mComponent = Vst3Ptr<Vst::IComponent>::Adopt(static_cast<Vst::IComponent*>(object));
  if (instance->mComponent->initialize(hostContext) != kResultOk) {
    error = "the component refused initialize";
    return nullptr;
  }
  // Set only after success, so a component that refused initialize is released without terminate.
  instance->mComponentInitialized = true;

  instance->mProcessor = QueryInterface<Vst::IAudioProcessor>(instance->mComponent.Get());
  if (!instance->mProcessor) {
    error = "the component has no IAudioProcessor";
    return nullptr;
  }

  // A component that also implements IEditController is the whole plug-in. It has been initialized
  // above, so only a controller made by the factory gets its own initialize and, later, terminate.
  instance->mController = QueryInterface<Vst::IEditController>(instance->mComponent.Get());
  if (!instance->mController) {
    Steinberg::TUID controllerId{};
    void* controller = nullptr;
    if (instance->mComponent->getControllerClassId(controllerId) == kResultOk &&
        factory->createInstance(controllerId, Vst::IEditController_iid, &controller) == kResultOk && controller) {
      instance->mController = Vst3Ptr<Vst::IEditController>::Adopt(static_cast<Vst::IEditController*>(controller));
      instance->mSeparateController = true;
      if (instance->mController->initialize(hostContext) != kResultOk) {
        error = "the edit controller refused initialize";
        return nullptr;
      }
      instance->mControllerInitialized = true;
    }
  }
  if (!instance->mController) {
    error = "the plug-in offers no edit controller";
    return nullptr;
  }

  instance->mHandler = ComponentHandler::Create();
  instance->mController->setComponentHandler(instance->mHandler.Get());
  if (instance->mSeparateController) {
    // The controller starts from the component's state, as hosts do after creating both.
    Vst3Ptr<MemoryStream> state;
    if (instance->GetState(state) == kResultOk) {
      // getState left the position after the bytes it wrote; without the rewind the controller
      // would read nothing.
      state->Rewind();
      instance->mController->setComponentState(state.Get());
    }
  }
  return instance;
}

PluginInstance::~PluginInstance() { Shutdown(); }

// Order matters: processing stops first, the handler is detached while the controller still lives,
// and both objects are terminated before their references go. Cleared flags and pointers turn a
// second call into a no-op. The processing and state methods use these pointers unchecked, so they
// must not be called afterwards.
void PluginInstance::Shutdown() {
  Stop();
  if (mController) mController->setComponentHandler(nullptr);
  if (mSeparateController && mControllerInitialized) mController->terminate();
  mControllerInitialized = false;
  if (mComponentInitialized) mComponent->terminate();
  mComponentInitialized = false;
  mController.Reset();
  mProcessor.Reset();
  mComponent.Reset();
}

tresult PluginInstance::SetBusArrangements(Vst::SpeakerArrangement input, Vst::SpeakerArrangement output) {
  // Describes exactly one input and one output bus.
  return mProcessor->setBusArrangements(&input, 1, &output, 1);
}

tresult PluginInstance::SetupProcessing(double sampleRate, Steinberg::int32 maxBlock,
                                        Steinberg::int32 symbolicSampleSize, Steinberg::int32 processMode) {
  Vst::ProcessSetup setup{processMode, symbolicSampleSize, maxBlock, sampleRate};
  const tresult result = mProcessor->setupProcessing(setup);
  // A refused setup keeps the previously remembered mode.
  if (result == kResultOk) mProcessMode = processMode;
  return result;
}

tresult PluginInstance::Start() {
  mComponent->activateBus(Vst::kAudio, Vst::kInput, 0, true);
  mComponent->activateBus(Vst::kAudio, Vst::kOutput, 0, true);
  const tresult active = mComponent->setActive(true);
  // Returning here leaves both flags false, so Stop will not deactivate a component that never
  // became active.
  if (active != kResultOk) return active;
  mActive = true;
  const tresult processing = mProcessor->setProcessing(true);
  // Many plug-ins answer kNotImplemented here; hosts go on processing.
  mProcessing = true;
  // For other failures the error is returned with both flags still set, so Stop switches
  // processing and activity off again.
  return processing == Steinberg::kNotImplemented ? kResultOk : processing;
}

void PluginInstance::Stop() {
  // The reverse of Start: processing ends before the component is deactivated.
  if (mProcessing && mProcessor) mProcessor->setProcessing(false);
  mProcessing = false;
  if (mActive && mComponent) mComponent->setActive(false);
  mActive = false;
}

tresult PluginInstance::Process(Vst::ProcessData& data) { return mProcessor->process(data); }

tresult PluginInstance::GetState(Vst3Ptr<MemoryStream>& out) {
  // Replaces whatever out held, even if getState then fails. On return the position is wherever
  // the component left it, so rewind before reading.
  out = MemoryStream::Create();
  return mComponent->getState(out.Get());
}

tresult PluginInstance::SetState(MemoryStream& stream) {
  stream.Rewind();
  const tresult result = mComponent->setState(&stream);
  // If the component rejects the state, the controller is not given it, which keeps the two from
  // diverging.
  if (result != kResultOk) return result;
  // The component's reading moved the position, and the controller needs the same bytes from the
  // start. Its answer is not passed on; the result is the component's.
  stream.Rewind();
  mController->setComponentState(&stream);
  return result;
}

}  // namespace elvarossine::host
