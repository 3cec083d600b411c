#include "framework/IPlugVST3.h"

#include "framework/Utf16Text.h"
#include "framework/graphics/IPlugVST3View.h"

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <new>

namespace iplug {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

SpeakerArrangement ArrangementFor(int channels) {
  return channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
}

// Channel count of an arrangement this framework offers; -1 for any other arrangement.
int OfferedChannels(SpeakerArrangement arr) {
  if (arr == SpeakerArr::kMono)
    return 1;
  if (arr == SpeakerArr::kStereo)
    return 2;
  return -1;
}

// Host calls that build texts or byte blocks answer a failed allocation (or anything else
// thrown) with a result code: nothing may unwind into the host.
template <typename Body>
tresult GuardedHostCall(Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
}

// The 32-bit host buffers to and from the double-precision blocks, four samples per step: the
// packed conversions round exactly as the single ones do.
void FloatsToDoubles(const float* src, double* dst, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(src + i);
    _mm_storeu_pd(dst + i, _mm_cvtps_pd(x));
    _mm_storeu_pd(dst + i + 2, _mm_cvtps_pd(_mm_movehl_ps(x, x)));
  }
  for (; i < n; ++i)
    dst[i] = static_cast<double>(src[i]);
}

void DoublesToFloats(const double* src, float* dst, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 low = _mm_cvtpd_ps(_mm_loadu_pd(src + i));
    const __m128 high = _mm_cvtpd_ps(_mm_loadu_pd(src + i + 2));
    _mm_storeu_ps(dst + i, _mm_movelh_ps(low, high));
  }
  for (; i < n; ++i)
    dst[i] = static_cast<float>(src[i]);
}

} // namespace

IPlugVST3::IPlugVST3(const InstanceInfo& /*info*/, const Config& config)
    : iplug::IPluginBase(config), IPlugProcessor(config.channelIOStr, config.latency),
      mMainThread(std::this_thread::get_id()),
      mIdleTimer(owned(new RunLoopTimer([this] { RunIdleTick(); }))),
      mInputArrangement(ArrangementFor(std::max(1, MaxNInChans()))),
      mOutputArrangement(ArrangementFor(std::max(1, MaxNOutChans()))),
      mScratch(static_cast<std::size_t>(kMaxBusChannels * kScratchFrames), 0.0) {}

// Walks a copy of mViews, so the loop stays valid if a view has itself removed through
// OnViewDestroyed on the way.
IPlugVST3::~IPlugVST3() {
  // A host that releases the plug-in before its view leaves the view without an editor.
  for (igraphics::IPlugVST3View* view : std::vector(mViews))
    view->DelegateGone();
  // The timer's callback captures this, so no tick may come after this point.
  mIdleTimer->Stop();
}

void IPlugVST3::SetLatency(int samples) {
  IPlugProcessor::SetLatency(samples);
  if (IsMainThread())
    NotifyLatencyChanged();
  else
    mLatencyNotifyPending.store(true, std::memory_order_relaxed);
}

void IPlugVST3::NotifyLatencyChanged() {
  // Cleared before the call: a SetLatency from another thread during the restart sets it again,
  // and the next tick tells the host once more.
  mLatencyNotifyPending.store(false, std::memory_order_relaxed);
  if (mComponentHandler)
    mComponentHandler->restartComponent(kLatencyChanged);
}

void IPlugVST3::BeginInformHostOfParamChange(int paramIdx) {
  if (GetParam(paramIdx) && mComponentHandler)
    mComponentHandler->beginEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::EndInformHostOfParamChange(int paramIdx) {
  if (GetParam(paramIdx) && mComponentHandler)
    mComponentHandler->endEdit(static_cast<ParamID>(paramIdx));
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  if (GetParam(paramIdx))
    mEditorGestures.Begin(paramIdx);
}

void IPlugVST3::EndInformHostOfParamChangeFromUI(int paramIdx) {
  if (mEditorGestures.End(paramIdx))
    EndInformHostOfParamChange(paramIdx);
}

void IPlugVST3::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  IParam* param = GetParam(paramIdx);
  if (param == nullptr)
    return;
  if (mEditorGestures.BeginBeforeValue(paramIdx))
    BeginInformHostOfParamChange(paramIdx);
  param->SetNormalized(normalizedValue);
  if (mComponentHandler)
    mComponentHandler->performEdit(static_cast<ParamID>(paramIdx), param->GetNormalized());
  OnParamChangeUI(paramIdx, kUI);
  // No idle tick from here: the editor's own control may be running this edit.
  if (IsMainThread())
    ReportLatencyChange();
}

void IPlugVST3::UseEditorRunLoop(Linux::IRunLoop* runLoop) {
  if (mIdleTimer->IsRunning() || runLoop == nullptr)
    return;
  // The flag records that the timer runs on the editor's loop, so that ReleaseEditorRunLoop leaves
  // a timer on the host context's loop alone.
  mIdleOnEditorRunLoop = mIdleTimer->Start(runLoop, kIdleIntervalMs);
}

void IPlugVST3::ReleaseEditorRunLoop() {
  if (mIdleOnEditorRunLoop) {
    mIdleTimer->Stop();
    mIdleOnEditorRunLoop = false;
  }
}

void IPlugVST3::RunIdleTick() {
  // OnIdle can lead to host calls that come back here through IdleFromHostCall; the flag stops
  // that recursion.
  if (mInIdle)
    return;
  mInIdle = true;
  mLastIdle = std::chrono::steady_clock::now();
  if (mLatencyNotifyPending.load(std::memory_order_relaxed))
    NotifyLatencyChanged();
  OnIdle();
  mInIdle = false;
}

void IPlugVST3::IdleFromHostCall() {
  if (!IsMainThread())
    return;
  ReportLatencyChange();
  if (mIdleTimer->IsRunning())
    return;
  if (std::chrono::steady_clock::now() - mLastIdle >= std::chrono::milliseconds(kIdleIntervalMs))
    RunIdleTick();
}

// ---- FUnknown

tresult PLUGIN_API IPlugVST3::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr)
    return kInvalidArgument;
  // Each interface base has its own address, so the cast to the exact base must come before the
  // pointer turns into void*. FUnknown has to give the same address on each query, as it serves
  // for identity. IPluginBase goes through IComponent, because the controller inherits it too and
  // a direct cast would be ambiguous.
  void* found = nullptr;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid))
    found = static_cast<IAudioProcessor*>(this);
  else if (FUnknownPrivate::iidEqual(iid, Steinberg::IPluginBase::iid) || FUnknownPrivate::iidEqual(iid, IComponent::iid))
    found = static_cast<IComponent*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IEditController::iid))
    found = static_cast<IEditController*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IMidiMapping::iid))
    found = static_cast<IMidiMapping*>(this);
  else if (FUnknownPrivate::iidEqual(iid, ChannelContext::IInfoListener::iid))
    found = static_cast<ChannelContext::IInfoListener*>(this);
  else if (FUnknownPrivate::iidEqual(iid, IProcessContextRequirements::iid))
    found = static_cast<IProcessContextRequirements*>(this);
  if (found == nullptr) {
    *obj = nullptr;
    return kNoInterface;
  }
  addRef();
  *obj = found;
  return kResultOk;
}

uint32 PLUGIN_API IPlugVST3::addRef() { return ++mRefCount; }

uint32 PLUGIN_API IPlugVST3::release() {
  // Kept in a local because the member is gone after delete. The count starts at 1, the creator's
  // reference.
  const uint32 n = --mRefCount;
  if (n == 0)
    delete this;
  return n;
}

// ---- IPluginBase

tresult PLUGIN_API IPlugVST3::initialize(FUnknown* context) {
  if (mHostContext)
    return kResultFalse; // already initialised
  mHostContext = context;
  if (context) {
    IPtr<Linux::IRunLoop> runLoop;
    void* p = nullptr;
    // queryInterface hands over a reference, which owned adopts without adding another; runLoop
    // drops it at the end of this block. Without a run loop here, an editor's loop or host calls
    // drive the idle work.
    if (context->queryInterface(Linux::IRunLoop::iid, &p) == kResultOk && p != nullptr) {
      runLoop = owned(static_cast<Linux::IRunLoop*>(p));
      mIdleTimer->Start(runLoop.get(), kIdleIntervalMs);
    }
  }
  OnParamReset(kReset);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::terminate() {
  // Stopped while the host context is still held, since the run loop may come from it. Clearing
  // mHostContext below lets a later initialize through.
  mIdleTimer->Stop();
  mIdleOnEditorRunLoop = false;
  mComponentHandler = nullptr;
  mHostContext = nullptr;
  return kResultOk;
}

// ---- IComponent

tresult PLUGIN_API IPlugVST3::getControllerClassId(TUID /*classId*/) { return kNotImplemented; }

tresult PLUGIN_API IPlugVST3::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

int32 PLUGIN_API IPlugVST3::getBusCount(MediaType type, BusDirection dir) {
  if (type != kAudio)
    return 0;
  if (dir == kInput)
    return MaxNInChans() > 0 ? 1 : 0;
  if (dir == kOutput)
    return MaxNOutChans() > 0 ? 1 : 0;
  return 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  if (type != kAudio || index != 0 || index >= getBusCount(type, dir))
    return kInvalidArgument;
  bus.mediaType = kAudio;
  bus.direction = dir;
  const SpeakerArrangement arr = dir == kInput ? mInputArrangement.load() : mOutputArrangement.load();
  bus.channelCount = SpeakerArr::getChannelCount(arr);
  Utf8ToUtf16(dir == kInput ? "Input" : "Output", bus.name, 128);
  bus.busType = kMain;
  bus.flags = BusInfo::kDefaultActive;
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
  return kNotImplemented;
}

// A switched-off bus counts as 0 channels in ConnectedChannels, so ProcessBlock then gets a null
// pointer for that side.
tresult PLUGIN_API IPlugVST3::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
  if (type != kAudio || index != 0 || index >= getBusCount(type, dir))
    return kInvalidArgument;
  (dir == kInput ? mInputBusActive : mOutputBusActive).store(state != 0);
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setActive(TBool state) {
  const bool wasActive = mActive.exchange(state != 0);
  if (state && !wasActive)
    mStartPending.store(true);
  if (state)
    OnReset();
  IdleFromHostCall();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setState(IBStream* state) {
  return GuardedHostCall([&]() -> tresult {
    if (state == nullptr)
      return kInvalidArgument;
    // The stream is read until a read fails or yields nothing; bytes that arrive together with a
    // failing result are still kept. The size limit is tested before each append, so the chunk
    // stays within kMaxStateBytes.
    IByteChunk chunk;
    char buffer[16384]{};  // a stream that claims more than it wrote hands on zeros, not stack bytes
    for (;;) {
      int32 got = 0;
      const tresult r = state->read(buffer, static_cast<int32>(sizeof(buffer)), &got);
      got = std::min(got, static_cast<int32>(sizeof(buffer))); // a stream that claims more than it had room for
      if (got > 0) {
        if (chunk.Size() + got > kMaxStateBytes)
          return kResultFalse;
        chunk.PutBytes(buffer, got);
      }
      if (r != kResultOk || got <= 0)
        break;
    }
    // The layout is the plug-in's own state, then one int32 for the host bypass, as getState
    // writes it. If that int32 cannot be read, the state is still accepted and the bypass stays as
    // it was.
    const int pos = UnserializeState(chunk, 0);
    if (pos < 0)
      return kResultFalse;
    int32 bypass = 0;
    if (chunk.Get(&bypass, pos) >= 0)
      SetBypassed(bypass != 0);
    OnRestoreState();
    SendCurrentParamValuesFromDelegate();
    IdleFromHostCall();
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getState(IBStream* state) {
  return GuardedHostCall([&]() -> tresult {
    if (state == nullptr)
      return kInvalidArgument;
    IByteChunk chunk;
    if (!SerializeState(chunk))
      return kResultFalse;
    const int32 bypass = GetBypassed() ? 1 : 0;
    chunk.Put(&bypass);
    int written = 0;
    // The stream may take fewer bytes than offered, so writing goes on from where it stopped. A
    // count of 0 could loop forever and one above the remainder would run past the chunk; both
    // fail the call.
    while (written < chunk.Size()) {
      int32 n = 0;
      if (state->write(chunk.GetData() + written, chunk.Size() - written, &n) != kResultOk || n <= 0 ||
          n > chunk.Size() - written)
        return kResultFalse;
      written += n;
    }
    IdleFromHostCall();
    return kResultOk;
  });
}

// ---- IAudioProcessor

tresult PLUGIN_API IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                                 int32 numOuts) {
  if (numIns != getBusCount(kAudio, kInput) || numOuts != getBusCount(kAudio, kOutput))
    return kResultFalse;
  if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
    return kInvalidArgument;
  // A side without a bus counts as 0 channels, which is how a configuration such as "0-2" matches.
  // With "1-1 1-2 2-2", stereo in and mono out gives LegalIO(2, 1), which is false. Both sides are
  // tested before either is stored, so a refused request leaves the old arrangements whole.
  const int nIn = numIns > 0 ? OfferedChannels(inputs[0]) : 0;
  const int nOut = numOuts > 0 ? OfferedChannels(outputs[0]) : 0;
  if (nIn < 0 || nOut < 0 || !LegalIO(nIn, nOut))
    return kResultFalse;
  if (numIns > 0)
    mInputArrangement.store(inputs[0]);
  if (numOuts > 0)
    mOutputArrangement.store(outputs[0]);
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  if (index != 0 || index >= getBusCount(kAudio, dir))
    return kInvalidArgument;
  arr = dir == kInput ? mInputArrangement.load() : mOutputArrangement.load();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples() { return static_cast<uint32>(GetLatency()); }

tresult PLUGIN_API IPlugVST3::setupProcessing(ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
    return kResultFalse;
  mSampleSize.store(setup.symbolicSampleSize);
  // Offline flag, rate and block size are stored before OnReset, so the hook reads the new values.
  SetRenderingOffline(setup.processMode == kOffline);
  SetSampleRate(setup.sampleRate);
  SetBlockSize(setup.maxSamplesPerBlock);
  mSetupDone.store(true);
  OnReset();
  IdleFromHostCall();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setProcessing(TBool state) {
  const bool wasProcessing = mProcessing.exchange(state != 0);
  if (state && !wasProcessing)
    mStartPending.store(true);
  if (!state)
    OnReset();
  IdleFromHostCall();
  return kResultOk;
}

// Only the last point of each queue counts, and it holds for the whole block: with points at
// offsets 0 and 400, the value from 400 is set before frame 0 is processed, and OnParamChange
// merely receives the offset 400. A queue whose last point is NaN or cannot be read is skipped.
void IPlugVST3::ApplyParameterChanges(IParameterChanges* changes) {
  if (changes == nullptr)
    return;
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr)
      continue;
    const int32 points = queue->getPointCount();
    if (points <= 0)
      continue;
    int32 offset = 0;
    ParamValue value = 0.0;
    if (queue->getPoint(points - 1, offset, value) != kResultOk || std::isnan(value))
      continue;
    const ParamID id = queue->getParameterId();
    if (id == kHostBypassParamId) {
      SetBypassed(value >= 0.5);
    } else if (IParam* param = GetParam(static_cast<int>(id)); param != nullptr && id < static_cast<ParamID>(NParams())) {
      param->SetNormalized(value);
      OnParamChange(static_cast<int>(id), kHost, offset);
    }
  }
}

// Takes the smaller of the agreed arrangement and what the host sent: stereo with a one-channel
// buffer gives 1. The clamp keeps the result within the kMaxBusChannels-sized arrays in process.
int IPlugVST3::ConnectedChannels(BusDirection dir, const AudioBusBuffers* buses, int32 numBuses) const {
  if (buses == nullptr || numBuses <= 0)
    return 0;
  const bool active = dir == kInput ? mInputBusActive.load() : mOutputBusActive.load();
  if (!active)
    return 0;
  const SpeakerArrangement arr = dir == kInput ? mInputArrangement.load() : mOutputArrangement.load();
  return std::clamp(std::min(SpeakerArr::getChannelCount(arr), buses[0].numChannels), 0, kMaxBusChannels);
}

void IPlugVST3::ProcessDoubles(double** inputs, int nIn, double** outputs, int nOut, int nFrames) {
  SetChannelConnections(nIn, nOut);
  // Read once, so that the delay and the ProcessBlock decision agree even if the main thread
  // switches bypass in between.
  const bool bypassed = GetBypassed();
  // Runs before ProcessBlock, since inputs and outputs may be the same buffers and ProcessBlock
  // could overwrite the input that the delay takes. It is called in both bypass states; when
  // bypassed, nothing else here writes the outputs.
  mBypassDelay.Process(inputs, nIn, outputs, nOut, nFrames, GetLatency(), bypassed);
  if (!bypassed)
    ProcessBlock(nIn > 0 ? inputs : nullptr, nOut > 0 ? outputs : nullptr, nFrames);
}

tresult PLUGIN_API IPlugVST3::process(ProcessData& data) {
  // A new start comes before the block's own parameter changes, which then take effect as
  // changes do. A start spent under the host bypass is over by the time the chain runs again.
  if (data.numSamples > 0 && mSetupDone.load() && mActive.load()) {
    // A switch to offline rendering (an export) begins a new take.
    if (data.processMode == kOffline && !GetRenderingOffline())
      mStartPending.store(true);
    if (mStartPending.exchange(false) && !GetBypassed())
      OnProcessingStart();
  }
  ApplyParameterChanges(data.inputParameterChanges);
  if (data.numSamples <= 0)
    return kResultOk; // a parameter flush
  if (!mSetupDone.load() || !mActive.load())
    return kNotInitialized;
  if (data.symbolicSampleSize != kSample32 && data.symbolicSampleSize != kSample64)
    return kInvalidArgument;
  SetRenderingOffline(data.processMode == kOffline);

  const int nIn = ConnectedChannels(kInput, data.inputs, data.numInputs);
  const int nOut = ConnectedChannels(kOutput, data.outputs, data.numOutputs);
  const bool is64 = data.symbolicSampleSize == kSample64;

  // Gather the channel pointers; a missing one is a host error that we answer, not crash on.
  std::array<void*, kMaxBusChannels> in{};
  std::array<void*, kMaxBusChannels> out{};
  for (int c = 0; c < nIn; ++c) {
    void** bufs = is64 ? reinterpret_cast<void**>(data.inputs[0].channelBuffers64)
                       : reinterpret_cast<void**>(data.inputs[0].channelBuffers32);
    if (bufs == nullptr || bufs[c] == nullptr)
      return kInvalidArgument;
    in[static_cast<std::size_t>(c)] = bufs[c];
  }
  for (int c = 0; c < nOut; ++c) {
    void** bufs = is64 ? reinterpret_cast<void**>(data.outputs[0].channelBuffers64)
                       : reinterpret_cast<void**>(data.outputs[0].channelBuffers32);
    if (bufs == nullptr || bufs[c] == nullptr)
      return kInvalidArgument;
    out[static_cast<std::size_t>(c)] = bufs[c];
  }

  if (is64) {
    double* inD[kMaxBusChannels] = {static_cast<double*>(in[0]), static_cast<double*>(in[1])};
    double* outD[kMaxBusChannels] = {static_cast<double*>(out[0]), static_cast<double*>(out[1])};
    ProcessDoubles(inD, nIn, outD, nOut, data.numSamples);
  } else {
    // The converted input goes straight into the buffers that the output is made in, and the
    // block is processed in place there, as a host's shared 64-bit buffers are: no copy of the
    // input into the output is then needed.
    double* inD[kMaxBusChannels];
    double* outD[kMaxBusChannels];
    for (int c = 0; c < kMaxBusChannels; ++c) {
      inD[c] = mScratch.data() + static_cast<std::size_t>(c) * kScratchFrames;
      outD[c] = inD[c];
    }
    for (int done = 0; done < data.numSamples; done += kScratchFrames) {
      const int n = std::min(kScratchFrames, data.numSamples - done);
      for (int c = 0; c < nIn; ++c) {
        FloatsToDoubles(static_cast<const float*>(in[static_cast<std::size_t>(c)]) + done, inD[c], n);
      }
      ProcessDoubles(inD, nIn, outD, nOut, n);
      for (int c = 0; c < nOut; ++c) {
        DoublesToFloats(outD[c], static_cast<float*>(out[static_cast<std::size_t>(c)]) + done, n);
      }
    }
  }
  if (data.outputs != nullptr && data.numOutputs > 0)
    data.outputs[0].silenceFlags = 0;
  return kResultOk;
}

uint32 PLUGIN_API IPlugVST3::getTailSamples() { return kNoTail; }

// ---- IEditController

tresult PLUGIN_API IPlugVST3::setComponentState(IBStream* /*state*/) {
  // The component and the controller are one object: setState has already taken the state.
  return kResultOk;
}

// The bypass parameter follows the plug-in's own: with NParams() == 3, indices 0 to 2 are also
// their ids, and index 3 is the bypass under kHostBypassParamId.
int32 PLUGIN_API IPlugVST3::getParameterCount() { return NParams() + 1; }

tresult PLUGIN_API IPlugVST3::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  if (paramIndex < 0 || paramIndex > NParams())
    return kInvalidArgument;
  std::memset(&info, 0, sizeof(info));
  info.unitId = kRootUnitId;
  if (paramIndex == NParams()) {
    info.id = kHostBypassParamId;
    Utf8ToUtf16("Host Bypass", info.title, 128);
    Utf8ToUtf16("Bypass", info.shortTitle, 128);
    info.stepCount = 1;
    info.defaultNormalizedValue = 0.0;
    info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
    return kResultOk;
  }
  const IParam* param = GetParam(paramIndex);
  info.id = static_cast<ParamID>(paramIndex);
  Utf8ToUtf16(param->GetName(), info.title, 128);
  Utf8ToUtf16(param->GetName(), info.shortTitle, 128);
  Utf8ToUtf16(param->GetLabel(), info.units, 128);
  info.stepCount = param->GetStepCount();
  info.defaultNormalizedValue = param->GetDefault(true);
  info.flags = 0;
  if (param->GetCanAutomate())
    info.flags |= ParameterInfo::kCanAutomate;
  if (param->Type() == IParam::kTypeEnum)
    info.flags |= ParameterInfo::kIsList;
  return kResultOk;
}

// Callers rely on this to use GetParam without a null test for ids other than the bypass one.
// ParamID is unsigned, so one comparison covers the whole range.
bool IPlugVST3::ParamIdValid(ParamID id) const {
  return id == kHostBypassParamId || id < static_cast<ParamID>(NParams());
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  return GuardedHostCall([&]() -> tresult {
    if (string == nullptr || !ParamIdValid(id))
      return kInvalidArgument;
    std::string text;
    if (id == kHostBypassParamId)
      text = valueNormalized >= 0.5 ? "on" : "off";
    else {
      const IParam* param = GetParam(static_cast<int>(id));
      param->GetDisplay(param->FromNormalized(valueNormalized), text);
    }
    Utf8ToUtf16(text, string, 128);
    return kResultOk;
  });
}

tresult PLUGIN_API IPlugVST3::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  return GuardedHostCall([&]() -> tresult {
    if (string == nullptr || !ParamIdValid(id))
      return kInvalidArgument;
    const std::string text = Utf16ToUtf8(string, 128);
    if (id == kHostBypassParamId) {
      // Accepts exactly the texts that getParamStringByValue gives out; "On" or "1" is refused.
      if (text != "on" && text != "off")
        return kResultFalse;
      valueNormalized = text == "on" ? 1.0 : 0.0;
      return kResultOk;
    }
    const IParam* param = GetParam(static_cast<int>(id));
    double value = 0.0;
    if (!param->StringToValue(text, value))
      return kResultFalse;
    valueNormalized = param->ToNormalized(value);
    return kResultOk;
  });
}

// No error can be returned here, so an unknown id gives the value back unchanged. The bypass has
// just two plain values: 0.7 becomes 1.
ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  if (id == kHostBypassParamId)
    return valueNormalized >= 0.5 ? 1.0 : 0.0;
  if (const IParam* param = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
    return param->FromNormalized(valueNormalized);
  return valueNormalized;
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  if (id == kHostBypassParamId)
    return plainValue >= 0.5 ? 1.0 : 0.0;
  if (const IParam* param = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
    return param->ToNormalized(plainValue);
  return plainValue;
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized(ParamID id) {
  if (id == kHostBypassParamId)
    return GetBypassed() ? 1.0 : 0.0;
  if (const IParam* param = id < static_cast<ParamID>(NParams()) ? GetParam(static_cast<int>(id)) : nullptr)
    return param->GetNormalized();
  return 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized(ParamID id, ParamValue value) {
  if (!ParamIdValid(id))
    return kInvalidArgument;
  // A NaN would fail the comparison below and switch the bypass off.
  if (std::isnan(value))
    return kInvalidArgument;
  if (id == kHostBypassParamId) {
    SetBypassed(value >= 0.5);
  } else {
    IParam* param = GetParam(static_cast<int>(id));
    param->SetNormalized(value);
    // Passes on the value as the parameter holds it after SetNormalized. There is no performEdit
    // here: the change came from the host and would go back to it as a user's edit.
    SendParameterValueFromDelegate(static_cast<int>(id), param->GetNormalized(), true);
    OnParamChangeUI(static_cast<int>(id), kHost);
  }
  IdleFromHostCall();
  return kResultOk;
}

tresult PLUGIN_API IPlugVST3::setComponentHandler(IComponentHandler* handler) {
  // The smart pointer holds its own reference; null is allowed, as the notifying methods test the
  // handler before use.
  mComponentHandler = handler;
  return kResultOk;
}

IPlugView* IPlugVST3::CreateView() {
  if (!mMakeGraphicsFunc)
    return nullptr;
  auto* view = new igraphics::IPlugVST3View(*this);
  // The entry holds no reference. OnViewDestroyed has to remove it when the view goes, or the
  // destructor would call DelegateGone on a dead object.
  mViews.push_back(view);
  return view;
}

void IPlugVST3::OnViewDestroyed(igraphics::IPlugVST3View* view) { std::erase(mViews, view); }

void IPlugVST3::OnEditorRunLoop(Linux::IRunLoop* runLoop) {
  if (runLoop)
    UseEditorRunLoop(runLoop);
  else
    ReleaseEditorRunLoop();
}

IPlugView* PLUGIN_API IPlugVST3::createView(FIDString name) {
  if (name == nullptr || std::strcmp(name, ViewType::kEditor) != 0 || !GetConfig().plugHasUI)
    return nullptr;
  return CreateView();
}

// ---- IMidiMapping

tresult PLUGIN_API IPlugVST3::getMidiControllerAssignment(int32 /*busIndex*/, int16 /*channel*/,
                                                          CtrlNumber /*midiControllerNumber*/, ParamID& /*id*/) {
  return kResultFalse;
}

// ---- ChannelContext::IInfoListener

tresult PLUGIN_API IPlugVST3::setChannelContextInfos(IAttributeList* list) {
  return GuardedHostCall([&]() -> tresult {
    if (list == nullptr)
      return kInvalidArgument;
    String128 name{};
    // The size is in bytes: 128 characters x 2 = 256. An attribute that the list lacks keeps its
    // earlier value here, and OnChannelContextChanged runs once at the end in either case.
    if (list->getString(ChannelContext::kChannelNameKey, name, sizeof(name)) == kResultTrue)
      mChannelName = Utf16ToUtf8(name, 128);
    int64 value = 0;
    if (list->getInt(ChannelContext::kChannelIndexKey, value) == kResultTrue)
      mChannelIndex = value;
    if (list->getInt(ChannelContext::kChannelColorKey, value) == kResultTrue)
      mChannelColor = value;
    OnChannelContextChanged();
    return kResultTrue;
  });
}

// ---- IProcessContextRequirements

uint32 PLUGIN_API IPlugVST3::getProcessContextRequirements() { return 0; }

} // namespace iplug
