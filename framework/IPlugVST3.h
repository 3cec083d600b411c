#pragma once
// The framework's VST3 plug-in class: one object that is the host's component, audio processor
// and edit controller at once (a single-component effect), with the MIDI-mapping part (no
// mappings), the channel-context listener and the process-context requirements.
//
// Threads, as VST3 hosts use them: the main thread constructs and destroys the object and makes
// every IComponent/IEditController call; the audio thread calls process; setProcessing may come
// on either. The plug-in's hooks are documented where they are declared (IPlugProcessor,
// IPluginBase, IEditorDelegate) and below.

#include "framework/BypassDelay.h"
#include "framework/DeferredEditGestures.h"
#include "framework/IPlugConfig.h"
#include "framework/IPlugProcessor.h"
#include "framework/IPluginBase.h"
#include "framework/RunLoopTimer.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace iplug {

// Identifier of the host bypass parameter beside the plug-in's own ones. Never changes: hosts
// store automation under it.
inline constexpr Steinberg::Vst::ParamID kHostBypassParamId = 0x51427970; // 'QByp'

class IPlugVST3 : public IPluginBase,
                  public IPlugProcessor,
                  public Steinberg::Vst::IComponent,
                  public Steinberg::Vst::IAudioProcessor,
                  public Steinberg::Vst::IEditController,
                  public Steinberg::Vst::IMidiMapping,
                  public Steinberg::Vst::ChannelContext::IInfoListener,
                  public Steinberg::Vst::IProcessContextRequirements {
public:
  // Frames converted per pass when the host sends 32-bit samples.
  static constexpr int kScratchFrames = 2048;
  // Largest host state stream accepted.
  static constexpr int kMaxStateBytes = 16 * 1024 * 1024;

  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;

  // Main thread: stores the latency and asks the host to restart the component with the
  // latency-changed flag. From another thread only the value is stored; the next idle tick
  // tells the host.
  void SetLatency(int samples) override;

  // Main thread edit gestures from the plug-in's own code (begin edit, perform edit, end edit).
  void BeginInformHostOfParamChange(int paramIdx);
  void EndInformHostOfParamChange(int paramIdx);
  // The editor's gestures reach the host only when a value is sent inside them.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;

  // Main thread: the view that the host asked for with createView: the graphics layer's X11
  // view when the plug-in installed a make-graphics hook, else null.
  virtual Steinberg::IPlugView* CreateView();
  // Main thread: the open editor's run loop, or null when it closes (the idle timer may move there).
  void OnEditorRunLoop(Steinberg::Linux::IRunLoop* runLoop) override;
  // Main thread: a view made by CreateView is being destroyed.
  void OnViewDestroyed(igraphics::IPlugVST3View* view) override;

  // Main thread: an open editor offers its frame's run loop; the idle timer moves there when the
  // host context had none. ReleaseEditorRunLoop when the editor closes.
  void UseEditorRunLoop(Steinberg::Linux::IRunLoop* runLoop);
  void ReleaseEditorRunLoop();
  bool IdleTimerRunning() const { return mIdleTimer->IsRunning(); }

  // Channel context from the host (main thread).
  const std::string& GetChannelName() const { return mChannelName; }
  int64_t GetChannelIndex() const { return mChannelIndex; }
  // 0xAARRGGBB as the host gives it; -1 when unknown.
  int64_t GetChannelColor() const { return mChannelColor; }
  // Main thread: the host changed the channel context (name, index or colour).
  virtual void OnChannelContextChanged() {}

  bool IsMainThread() const { return std::this_thread::get_id() == mMainThread; }

  // FUnknown: any thread.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPluginBase, main thread: initialize takes the host context (and its run loop for the idle
  // timer) and runs OnParamReset(kReset); terminate stops the timer and lets go of the host.
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;

  // IComponent, main thread. setActive(true) ends in OnReset; from inactive it begins a new start
  // (OnProcessingStart with the next block).
  Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
  Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
  Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
  Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                           Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
  Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& inInfo,
                                               Steinberg::Vst::RoutingInfo& outInfo) override;
  Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                            Steinberg::int32 index, Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  // Component and controller state share these two (the same stream serves both).
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

  // IAudioProcessor: main thread for the arrangements, sample sizes, latency and set-up (which
  // ends in OnReset); setProcessing on the main or the audio thread (false runs OnReset; true
  // from off begins a new start); process on the audio thread only (a new start first, then the
  // parameter changes, then the block).
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                  Steinberg::Vst::SpeakerArrangement& arr) override;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  // IEditController, main thread. setParamNormalized constrains the value and calls
  // OnParamChangeUI with kHost.
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::int32 PLUGIN_API getParameterCount() override;
  Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                 Steinberg::Vst::ParameterInfo& info) override;
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue valueNormalized,
                                                      Steinberg::Vst::String128 string) override;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                      Steinberg::Vst::ParamValue& valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                               Steinberg::Vst::ParamValue plainValue) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // IMidiMapping, main thread: no mappings.
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                            Steinberg::Vst::ParamID& id) override;

  // ChannelContext::IInfoListener, main thread: keeps name, index and colour.
  Steinberg::tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) override;

  // IProcessContextRequirements, main thread: nothing of the process context is needed.
  Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

protected:
  // Main thread: runs OnIdle now (and a pending latency notification), unless an idle tick is
  // already running further up the stack.
  void RunIdleTick();
  // Main thread, at the end of every host call and editor edit that may change what the latency
  // will be, and from the idle work: a latency that now differs from the stored one is stored and
  // reported to the host at once. No later call or idle tick may come to do it (a host may give no
  // run loop while the editor is closed).
  virtual void ReportLatencyChange() {}

private:
  // Main thread host calls: report a latency change the call caused, then run a due idle tick
  // while no run-loop timer drives it.
  void IdleFromHostCall();
  void ApplyParameterChanges(Steinberg::Vst::IParameterChanges* changes);
  // Audio thread: the double-precision block, host bypass or ProcessBlock.
  void ProcessDoubles(double** inputs, int nIn, double** outputs, int nOut, int nFrames);
  int ConnectedChannels(Steinberg::Vst::BusDirection dir, const Steinberg::Vst::AudioBusBuffers* buses,
                        Steinberg::int32 numBuses) const;
  bool ParamIdValid(Steinberg::Vst::ParamID id) const;
  void NotifyLatencyChanged();

  std::atomic<Steinberg::uint32> mRefCount{1};
  std::thread::id mMainThread;
  Steinberg::IPtr<Steinberg::FUnknown> mHostContext;
  Steinberg::IPtr<Steinberg::Vst::IComponentHandler> mComponentHandler;
  Steinberg::IPtr<RunLoopTimer> mIdleTimer;
  bool mIdleOnEditorRunLoop = false;
  // Views handed to the host that still exist; told when the plug-in goes first.
  std::vector<igraphics::IPlugVST3View*> mViews;
  bool mInIdle = false;
  std::chrono::steady_clock::time_point mLastIdle{};
  std::atomic<bool> mLatencyNotifyPending{false};
  DeferredEditGestures mEditorGestures;

  std::atomic<Steinberg::Vst::SpeakerArrangement> mInputArrangement;
  std::atomic<Steinberg::Vst::SpeakerArrangement> mOutputArrangement;
  std::atomic<bool> mInputBusActive{true};
  std::atomic<bool> mOutputBusActive{true};
  std::atomic<bool> mSetupDone{false};
  std::atomic<bool> mActive{false};
  std::atomic<bool> mProcessing{false};
  // The host started processing afresh; the next block that reaches ProcessBlock begins anew.
  std::atomic<bool> mStartPending{true};
  std::atomic<Steinberg::int32> mSampleSize{Steinberg::Vst::kSample32};

  BypassDelay mBypassDelay;
  std::vector<double> mScratch; // kMaxBusChannels channels of kScratchFrames, processed in place

  std::string mChannelName;
  int64_t mChannelIndex = -1;
  int64_t mChannelColor = -1;
};

} // namespace iplug
