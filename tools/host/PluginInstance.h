#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tools/host/ComponentHandler.h"
#include "tools/host/InterfaceIds.h"
#include "tools/host/MemoryStream.h"
#include "tools/host/ParameterTable.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// One plug-in instance as a host holds it: the component, its audio processor and its edit
// controller (the component itself for a single-component plug-in, else a second object from the
// factory), initialised with a host context, with our component handler installed.
// Destruction stops processing, deactivates, terminates and releases in the order hosts use.
class PluginInstance {
 public:
  static std::unique_ptr<PluginInstance> Create(Steinberg::IPluginFactory* factory,
                                                const std::array<std::uint8_t, 16>& classId,
                                                Steinberg::FUnknown* hostContext, std::string& error);
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  Steinberg::Vst::IComponent* Component() const { return mComponent.Get(); }
  Steinberg::Vst::IAudioProcessor* Processor() const { return mProcessor.Get(); }
  Steinberg::Vst::IEditController* Controller() const { return mController.Get(); }
  bool IsSingleComponent() const { return !mSeparateController; }
  ComponentHandler& Handler() const { return *mHandler.Get(); }

  template <class T>
  Vst3Ptr<T> Query() const {
    return QueryInterface<T>(mComponent.Get());
  }

  Steinberg::tresult SetBusArrangements(Steinberg::Vst::SpeakerArrangement input,
                                        Steinberg::Vst::SpeakerArrangement output);
  // setupProcessing with the given values; remembers the process mode for Process.
  Steinberg::tresult SetupProcessing(double sampleRate, Steinberg::int32 maxBlock,
                                     Steinberg::int32 symbolicSampleSize = Steinberg::Vst::kSample64,
                                     Steinberg::int32 processMode = Steinberg::Vst::kRealtime);
  // Activates the main buses, then setActive(true) and setProcessing(true).
  Steinberg::tresult Start();
  // setProcessing(false) and setActive(false), as far as they were switched on.
  void Stop();
  bool Started() const { return mActive; }
  Steinberg::int32 ProcessMode() const { return mProcessMode; }

  Steinberg::tresult Process(Steinberg::Vst::ProcessData& data);

  // Component state into a fresh stream.
  Steinberg::tresult GetState(Vst3Ptr<MemoryStream>& out);
  // Component state from the stream, then the same bytes to the controller's setComponentState.
  Steinberg::tresult SetState(MemoryStream& stream);

  std::vector<ParameterDescription> Parameters() const { return ReadParameters(mController.Get()); }

  // Everything the destructor does; safe to call more than once.
  void Shutdown();

 private:
  PluginInstance() = default;

  Vst3Ptr<Steinberg::Vst::IComponent> mComponent;
  Vst3Ptr<Steinberg::Vst::IAudioProcessor> mProcessor;
  Vst3Ptr<Steinberg::Vst::IEditController> mController;
  Vst3Ptr<ComponentHandler> mHandler;
  bool mSeparateController = false;
  bool mComponentInitialized = false;
  bool mControllerInitialized = false;
  bool mActive = false;
  bool mProcessing = false;
  Steinberg::int32 mProcessMode = Steinberg::Vst::kRealtime;
};

}  // namespace elvarossine::host
