/*
 * Plays the host's part for the tests in memory, without a real host or event loop. Parameter
 * queues and process data carry input to the plug-in, while the stream, the handler and the run
 * loop keep what the plug-in sends back so that a test can read it. The objects refer to each
 * other by plain pointers, so whatever a plug-in or a context points to has to outlive its use.
 */
#pragma once
// Host-side stand-ins for driving a VST3 plug-in object in-process: parameter changes, a memory
// stream, a component handler that records calls, a run loop, a host context, an attribute list
// and a helper that builds ProcessData for 32- or 64-bit buffers. They live on the test's
// stack, so their reference counts are not used.

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testing_vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Answers for FUnknown and the one named interface; obj must not be null. addRef and release
// return a constant and never delete, since the objects belong to the test's scope. Place it in a
// public section, because the methods take the access level in force at that point.
#define ELV_TEST_STACK_OBJECT(Interface)                                                  \
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {                \
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, Interface::iid)) { \
      *obj = static_cast<Interface*>(this);                                               \
      return kResultOk;                                                                   \
    }                                                                                     \
    *obj = nullptr;                                                                       \
    return kNoInterface;                                                                  \
  }                                                                                       \
  uint32 PLUGIN_API addRef() override { return 1; }                                       \
  uint32 PLUGIN_API release() override { return 1; }

// The changes of one parameter within a block, read in the order given. Points are not sorted, so
// a test has to list them by rising offset if it wants that.
class ParamQueue : public IParamValueQueue {
public:
  ParamQueue(ParamID id, std::vector<std::pair<int32, ParamValue>> points) : mId(id), mPoints(std::move(points)) {}
  ParamID PLUGIN_API getParameterId() override { return mId; }
  int32 PLUGIN_API getPointCount() override { return static_cast<int32>(mPoints.size()); }
  tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override {
    if (index < 0 || index >= getPointCount())
      return kInvalidArgument;
    // Both outputs are written only for a valid index; otherwise the caller's variables stay as
    // they were.
    sampleOffset = mPoints[static_cast<size_t>(index)].first;
    value = mPoints[static_cast<size_t>(index)].second;
    return kResultOk;
  }
  tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kNotImplemented; }
  ELV_TEST_STACK_OBJECT(IParamValueQueue)

private:
  ParamID mId;
  std::vector<std::pair<int32, ParamValue>> mPoints;
};

class ParamChanges : public IParameterChanges {
public:
  // Each call appends a queue of its own, even for an id that is already present, so a test can
  // send two queues for one parameter. Adding may move the stored queues, which ends the validity
  // of pointers handed out by getParameterData.
  void Add(ParamID id, ParamValue value, int32 offset = 0) { mQueues.emplace_back(id, std::vector{std::pair{offset, value}}); }
  void AddPoints(ParamID id, std::vector<std::pair<int32, ParamValue>> points) { mQueues.emplace_back(id, std::move(points)); }
  int32 PLUGIN_API getParameterCount() override { return static_cast<int32>(mQueues.size()); }
  IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
    return index >= 0 && index < getParameterCount() ? &mQueues[static_cast<size_t>(index)] : nullptr;
  }
  // This list only carries changes towards the plug-in, so a request to add a queue gets null.
  IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }
  ELV_TEST_STACK_OBJECT(IParameterChanges)

private:
  std::vector<ParamQueue> mQueues;
};

// A growing byte buffer with a single position shared by reading and writing. The position stays
// between 0 and the buffer size.
class MemoryStream : public IBStream {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<char> bytes) : mBytes(std::move(bytes)) {}
  tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    // Limits the request to what is left: with 23 bytes and the position at 16, a request for 8
    // yields 7. A negative request yields 0.
    const int64 n = std::max<int64>(0, std::min<int64>(numBytes, static_cast<int64>(mBytes.size()) - mPos));
    if (n > 0)
      std::memcpy(buffer, mBytes.data() + mPos, static_cast<size_t>(n));
    mPos += n;
    if (numBytesRead)
      *numBytesRead = static_cast<int32>(n);
    // A short read also returns kResultOk, so the caller has to compare numBytesRead with what it
    // asked for.
    return kResultOk;
  }
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
    if (numBytes < 0)
      return kInvalidArgument;
    // Grows only when the write passes the end: writing 4 bytes at position 24 of a 24-byte buffer
    // makes it 28. Overwriting in the middle leaves the bytes behind it in place.
    if (static_cast<size_t>(mPos + numBytes) > mBytes.size())
      mBytes.resize(static_cast<size_t>(mPos + numBytes));
    std::memcpy(mBytes.data() + mPos, buffer, static_cast<size_t>(numBytes));
    mPos += numBytes;
    if (numBytesWritten)
      *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override {
    // Any mode other than set and current counts from the end.
    const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? mPos : static_cast<int64>(mBytes.size());
    // The clamp keeps the position inside the buffer, which the pointer arithmetic in read and
    // write relies on. A seek beyond the end stops at the end and does not enlarge the buffer.
    mPos = std::clamp<int64>(base + pos, 0, static_cast<int64>(mBytes.size()));
    if (result)
      *result = mPos;
    return kResultOk;
  }
  tresult PLUGIN_API tell(int64* pos) override {
    if (pos)
      *pos = mPos;
    return kResultOk;
  }
  // Needed between writing a state and reading it back, since both use the same position.
  void Rewind() { mPos = 0; }
  const std::vector<char>& Bytes() const { return mBytes; }
  ELV_TEST_STACK_OBJECT(IBStream)

private:
  std::vector<char> mBytes;
  int64 mPos = 0;
};

// Appends each notification to one list, so a test can check the order across different kinds of
// call as well as their values.
class RecordingHandler : public IComponentHandler {
public:
  struct Call {
    std::string what;
    ParamID id;
    double value;
  };
  tresult PLUGIN_API beginEdit(ParamID id) override { return Record("begin", id, 0); }
  tresult PLUGIN_API performEdit(ParamID id, ParamValue v) override { return Record("perform", id, v); }
  tresult PLUGIN_API endEdit(ParamID id) override { return Record("end", id, 0); }
  // A restart concerns no single parameter, so the id is 0 and the flags are stored in value;
  // tests cast them back to an integer.
  tresult PLUGIN_API restartComponent(int32 flags) override { return Record("restart", 0, flags); }
  std::vector<Call> calls;
  ELV_TEST_STACK_OBJECT(IComponentHandler)

private:
  tresult Record(const char* what, ParamID id, double value) {
    calls.push_back({what, id, value});
    return kResultOk;
  }
};

// Keeps registered timers in a list and runs them only when a test calls Fire, which makes idle
// behaviour independent of the clock.
class FakeRunLoop : public Linux::IRunLoop {
public:
  // File descriptor handlers are accepted and dropped; this loop never calls them.
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval ms) override {
    // The loop holds a reference for as long as the timer is registered, and unregisterTimer gives
    // it back.
    handler->addRef();
    timers.emplace_back(handler, ms);
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override {
    auto it = std::find_if(timers.begin(), timers.end(), [&](auto& t) { return t.first == handler; });
    if (it == timers.end())
      return kInvalidArgument;
    // The entry is removed before the release, so the list does not keep a pointer to a handler
    // that the release may destroy.
    timers.erase(it);
    handler->release();
    return kResultOk;
  }
  void Fire() {
    // Iterates over a copy, because a callback may register or unregister timers and so invalidate
    // iterators into the list.
    auto copy = timers;
    for (auto& t : copy)
      t.first->onTimer();
  }
  std::vector<std::pair<Linux::ITimerHandler*, Linux::TimerInterval>> timers;
  ELV_TEST_STACK_OBJECT(Linux::IRunLoop)
};

// A host context that offers a run loop (or nothing).
class HostContext : public FUnknown {
public:
  // The loop is borrowed and must outlive the context. Passing null models a host without a run
  // loop.
  explicit HostContext(Linux::IRunLoop* runLoop) : mRunLoop(runLoop) {}
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    // Only the run loop is ever handed out; any other id, FUnknown included, is answered with
    // kNoInterface.
    if (mRunLoop && FUnknownPrivate::iidEqual(iid, Linux::IRunLoop::iid)) {
      *obj = mRunLoop;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

private:
  Linux::IRunLoop* mRunLoop;
};

// Stores integers and strings in separate maps. Keys are copied into std::string, so a lookup
// compares the text of an id and not its address.
class AttributeList : public IAttributeList {
public:
  tresult PLUGIN_API setInt(AttrID id, int64 value) override { ints[id] = value; return kResultTrue; }
  tresult PLUGIN_API getInt(AttrID id, int64& value) override {
    auto it = ints.find(id);
    // A missing key leaves value untouched and is reported as kResultFalse.
    if (it == ints.end())
      return kResultFalse;
    value = it->second;
    return kResultTrue;
  }
  // Float and binary attributes are not stored, so both directions report failure.
  tresult PLUGIN_API setFloat(AttrID, double) override { return kResultFalse; }
  tresult PLUGIN_API getFloat(AttrID, double&) override { return kResultFalse; }
  // The text must end with a zero, because its length is found by searching for one.
  tresult PLUGIN_API setString(AttrID id, const TChar* s) override { strings[id] = std::u16string(reinterpret_cast<const char16_t*>(s)); return kResultTrue; }
  tresult PLUGIN_API getString(AttrID id, TChar* out, uint32 sizeInBytes) override {
    auto it = strings.find(id);
    // A buffer too small for one character is refused here; otherwise the subtraction below would
    // wrap around to a huge length.
    if (it == strings.end() || sizeInBytes < sizeof(TChar))
      return kResultFalse;
    // The size is in bytes and one unit is kept for the terminator: 8 bytes hold 3 characters of 2
    // bytes each plus the zero, so "Vocals" would come out as "Voc".
    const size_t n = std::min<size_t>(it->second.size(), sizeInBytes / sizeof(TChar) - 1);
    std::copy(it->second.begin(), it->second.begin() + static_cast<long>(n), out);
    out[n] = 0;
    return kResultTrue;
  }
  tresult PLUGIN_API setBinary(AttrID, const void*, uint32) override { return kResultFalse; }
  tresult PLUGIN_API getBinary(AttrID, const void*&, uint32&) override { return kResultFalse; }
  std::map<std::string, int64> ints;
  std::map<std::string, std::u16string> strings;
  ELV_TEST_STACK_OBJECT(IAttributeList)
};

// Buffers and ProcessData for one input bus and one output bus.
template <typename Sample>
class ProcessBlockData {
public:
  // Samples start at zero. data refers to members of this same object, so a copy would still point
  // into the original. With nIn of 0 there is still one input bus, with no channels; a test that
  // wants no bus at all has to clear numInputs itself.
  ProcessBlockData(int nIn, int nOut, int nFrames)
      : mIn(static_cast<size_t>(nIn), std::vector<Sample>(static_cast<size_t>(nFrames))),
        mOut(static_cast<size_t>(nOut), std::vector<Sample>(static_cast<size_t>(nFrames))) {
    // The pointer lists are completed before their addresses go into the buses, since a growing
    // vector may move its storage.
    for (auto& c : mIn)
      mInPtrs.push_back(c.data());
    for (auto& c : mOut)
      mOutPtrs.push_back(c.data());
    mInBus.numChannels = nIn;
    mOutBus.numChannels = nOut;
    // The sample type decides which pointer member is set, and symbolicSampleSize has to agree
    // with it because the plug-in reads the buffers accordingly.
    if constexpr (sizeof(Sample) == 8) {
      mInBus.channelBuffers64 = mInPtrs.data();
      mOutBus.channelBuffers64 = mOutPtrs.data();
      data.symbolicSampleSize = kSample64;
    } else {
      mInBus.channelBuffers32 = mInPtrs.data();
      mOutBus.channelBuffers32 = mOutPtrs.data();
      data.symbolicSampleSize = kSample32;
    }
    data.processMode = kRealtime;
    data.numSamples = nFrames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &mInBus;
    data.outputs = &mOutBus;
  }
  // Tests may change the samples but should keep the vector's length: growing it can move the
  // storage and leave the channel pointers stale.
  std::vector<Sample>& In(int c) { return mIn[static_cast<size_t>(c)]; }
  std::vector<Sample>& Out(int c) { return mOut[static_cast<size_t>(c)]; }
  // The bus uses this very array, so replacing an entry changes what the plug-in sees.
  Sample** InPtrs() { return mInPtrs.data(); }
  Sample** OutPtrs() { return mOutPtrs.data(); }
  // Left public so that a test can attach parameter changes or alter single fields before calling
  // process.
  ProcessData data;

private:
  std::vector<std::vector<Sample>> mIn;
  std::vector<std::vector<Sample>> mOut;
  std::vector<Sample*> mInPtrs;
  std::vector<Sample*> mOutPtrs;
  AudioBusBuffers mInBus;
  AudioBusBuffers mOutBus;
};

// Passes the values on unchecked, which lets a test offer an unsupported sample size such as 3.
inline ProcessSetup MakeSetup(double sampleRate = 48000.0, int32 sampleSize = kSample64, int32 mode = kRealtime,
                              int32 maxBlock = 4096) {
  ProcessSetup setup{};
  setup.processMode = mode;
  setup.symbolicSampleSize = sampleSize;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  return setup;
}

} // namespace testing_vst3
