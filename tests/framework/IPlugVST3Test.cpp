#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"

#include "framework/Utf16Text.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

using namespace testing_vst3;
using iplug::kHostBypassParamId;

namespace {

// googletest builds a new fixture for each test, so parameter values, recorded blocks and reset
// counts start fresh and no test depends on another.
class SingleComponent : public ::testing::Test {
protected:
  SingleComponent() : plug(new TestPlug()) {}

  // The three accessors convert the same pointer to different interface bases, so calls made
  // through them act on one object and share its state.
  IComponent* Component() { return plug.get(); }
  IAudioProcessor* Processor() { return plug.get(); }
  IEditController* Controller() { return plug.get(); }

  // The order is the one VST3 prescribes: processing is configured while the component is
  // inactive, then it is activated, then processing is switched on. A failed ASSERT leaves only
  // this helper, not the calling test.
  void SetUpAndActivate(int32 sampleSize = kSample64, int32 mode = kRealtime) {
    ASSERT_EQ(Component()->initialize(nullptr), kResultOk);
    auto setup = MakeSetup(48000.0, sampleSize, mode);
    ASSERT_EQ(Processor()->setupProcessing(setup), kResultOk);
    ASSERT_EQ(Component()->setActive(true), kResultOk);
    ASSERT_EQ(Processor()->setProcessing(true), kResultOk);
  }

  // Offers exactly one input and one output bus. The arguments are taken by value so that their
  // addresses can serve as one-element arrays.
  bool Arrange(SpeakerArrangement in, SpeakerArrangement out) {
    return Processor()->setBusArrangements(&in, 1, &out, 1) == kResultTrue;
  }

  PlugHandle<TestPlug> plug;
};

// Tries each pair of the listed interfaces: from one to the other and then back to IComponent.
// COM-style identity demands that the route taken makes no difference, so the last pointer must
// equal the one the test started with.
TEST_F(SingleComponent, EveryInterfaceLeadsToTheSameObject) {
  const TUID* iids[] = {&FUnknown::iid.toTUID(), &IComponent::iid.toTUID(), &IAudioProcessor::iid.toTUID(),
                        &IEditController::iid.toTUID(), &IMidiMapping::iid.toTUID(),
                        &ChannelContext::IInfoListener::iid.toTUID(), &IProcessContextRequirements::iid.toTUID(),
                        &Steinberg::IPluginBase::iid.toTUID()};
  for (const TUID* from : iids) {
    FUnknown* part = nullptr;
    ASSERT_EQ(Component()->queryInterface(*from, reinterpret_cast<void**>(&part)), kResultOk);
    for (const TUID* to : iids) {
      void* other = nullptr;
      ASSERT_EQ(part->queryInterface(*to, &other), kResultOk);
      IComponent* back = nullptr;
      static_cast<FUnknown*>(other)->queryInterface(IComponent::iid, reinterpret_cast<void**>(&back));
      EXPECT_EQ(back, Component());
      // Each successful queryInterface hands out a reference, so each one is returned here. A
      // missed release would keep the plug-in alive after the fixture lets go of it.
      back->release();
      static_cast<FUnknown*>(other)->release();
    }
    part->release();
  }
  // Starting from a non-null value proves that the failing query itself writes null, rather than
  // leaving the caller's pointer as it was.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(Component()->queryInterface(IComponentHandler::iid, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(Component()->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
}

TEST_F(SingleComponent, ListsItsParametersAndTheHostBypass) {
  // TestPlug declares three parameters and the framework appends the bypass, so the count is 4 and
  // the bypass sits at index 3. Its id is kHostBypassParamId, not its index.
  ASSERT_EQ(Controller()->getParameterCount(), 4);
  ParameterInfo info{};
  ASSERT_EQ(Controller()->getParameterInfo(3, info), kResultOk);
  EXPECT_EQ(info.id, kHostBypassParamId);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsBypass);
  EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
  EXPECT_EQ(info.stepCount, 1);
  ASSERT_EQ(Controller()->getParameterInfo(2, info), kResultOk);
  EXPECT_EQ(iplug::Utf16ToUtf8(info.title, 128), "Mode");
  // stepCount is the number of steps between values, so the three entries A, B and C give 2, and
  // the on/off bypass above gives 1.
  EXPECT_EQ(info.stepCount, 2);
  EXPECT_TRUE(info.flags & ParameterInfo::kIsList);
  EXPECT_FALSE(info.flags & ParameterInfo::kIsBypass);
  ASSERT_EQ(Controller()->getParameterInfo(1, info), kResultOk);
  // Gain is reported as continuous (0 steps) although it was declared with a step of 0.01. Its
  // default of 1.0 in the range 0 to 2 normalizes to 0.5.
  EXPECT_EQ(info.stepCount, 0);
  EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
  EXPECT_EQ(Controller()->getParameterInfo(4, info), kInvalidArgument);
  EXPECT_EQ(Controller()->getParameterInfo(-1, info), kInvalidArgument);
}

TEST_F(SingleComponent, ParameterTextsBothWays) {
  String128 text{};
  // Normalized 1.0 is the last of three entries, index 2, hence "C". For Gain, 0.25 of the range 0
  // to 2 is 0.5, shown with two decimals.
  ASSERT_EQ(Controller()->getParamStringByValue(2, 1.0, text), kResultOk);
  EXPECT_EQ(iplug::Utf16ToUtf8(text, 128), "C");
  ASSERT_EQ(Controller()->getParamStringByValue(1, 0.25, text), kResultOk);
  EXPECT_EQ(iplug::Utf16ToUtf8(text, 128), "0.50");
  ASSERT_EQ(Controller()->getParamStringByValue(kHostBypassParamId, 1.0, text), kResultOk);
  EXPECT_EQ(iplug::Utf16ToUtf8(text, 128), "on");
  EXPECT_EQ(Controller()->getParamStringByValue(77, 0.0, text), kInvalidArgument);

  String128 in{};
  iplug::Utf8ToUtf16("B", in, 128);
  // Starts outside the range 0 to 1, so a call that reported success without writing a value would
  // be noticed.
  ParamValue n = -1;
  ASSERT_EQ(Controller()->getParamValueByString(2, in, n), kResultOk);
  // "B" is index 1 on a scale of 0 to 2, so it normalizes to 0.5. In the same way the Gain text
  // 1.5 becomes 1.5 / 2 = 0.75.
  EXPECT_DOUBLE_EQ(n, 0.5);
  iplug::Utf8ToUtf16("1.5", in, 128);
  ASSERT_EQ(Controller()->getParamValueByString(1, in, n), kResultOk);
  EXPECT_DOUBLE_EQ(n, 0.75);
  iplug::Utf8ToUtf16("much", in, 128);
  // Two failures are kept apart: text that cannot be parsed for a known parameter gives
  // kResultFalse, while an unknown id gives kInvalidArgument.
  EXPECT_EQ(Controller()->getParamValueByString(1, in, n), kResultFalse);
  EXPECT_EQ(Controller()->getParamValueByString(99, in, n), kInvalidArgument);
  EXPECT_DOUBLE_EQ(Controller()->normalizedParamToPlain(1, 0.5), 1.0);
  // Plain 4.0 lies above Gain's maximum of 2.0 and is held there, which gives 1.0 and not 2.0.
  EXPECT_DOUBLE_EQ(Controller()->plainParamToNormalized(1, 4.0), 1.0);
}

TEST_F(SingleComponent, HostSetValuesAreConstrainedAndReachTheUiHook) {
  // 1.7 is limited to 1.0 before it is scaled, so Gain ends at its maximum of 2.0.
  EXPECT_EQ(Controller()->setParamNormalized(1, 1.7), kResultOk);
  EXPECT_DOUBLE_EQ(plug->GetParam(1)->Value(), 2.0);
  // 0.4 on a scale of 0 to 2 is 0.8, which snaps to index 1. Reading back therefore gives 0.5, the
  // normalized place of that index, and not the 0.4 that was sent.
  EXPECT_EQ(Controller()->setParamNormalized(2, 0.4), kResultOk);
  EXPECT_DOUBLE_EQ(plug->GetParam(2)->Value(), 1.0);
  EXPECT_DOUBLE_EQ(Controller()->getParamNormalized(2), 0.5);
  // One hook call per accepted change, in call order, with the host named as the source.
  ASSERT_EQ(plug->uiChanges.size(), 2u);
  EXPECT_EQ(plug->uiChanges[1], std::make_pair(2, iplug::kHost));
  EXPECT_EQ(Controller()->setParamNormalized(12345, 0.5), kInvalidArgument);
  // getParamNormalized has no result code, so an unknown id reads as plain 0.0.
  EXPECT_EQ(Controller()->getParamNormalized(12345), 0.0);
  // The bypass is a switch: 0.9 counts as on and reads back as exactly 1.0.
  EXPECT_EQ(Controller()->setParamNormalized(kHostBypassParamId, 0.9), kResultOk);
  EXPECT_TRUE(plug->GetBypassed());
  EXPECT_EQ(Controller()->getParamNormalized(kHostBypassParamId), 1.0);
}

// One row of the table below: the layouts a host proposes and whether the plug-in must take them.
struct ArrangementCase {
  SpeakerArrangement in;
  SpeakerArrangement out;
  bool accepted;
};

// googletest finds this by argument-dependent lookup and uses it in failure messages. Hex suits
// the values because a speaker arrangement is a bit mask.
void PrintTo(const ArrangementCase& c, std::ostream* os) { *os << std::hex << c.in << " to " << c.out; }

class BusArrangements : public SingleComponent, public ::testing::WithParamInterface<ArrangementCase> {};

// A refused proposal must leave the stereo default in force on both sides, even if one of the two
// layouts would have been fine. Asking for the arrangement afterwards reveals a half-applied
// change that the return value alone would hide.
TEST_P(BusArrangements, OnlyTheOfferedConfigurationsAreAccepted) {
  const auto& c = GetParam();
  EXPECT_EQ(Arrange(c.in, c.out), c.accepted);
  SpeakerArrangement in = 0, out = 0;
  ASSERT_EQ(Processor()->getBusArrangement(kInput, 0, in), kResultOk);
  ASSERT_EQ(Processor()->getBusArrangement(kOutput, 0, out), kResultOk);
  EXPECT_EQ(in, c.accepted ? c.in : SpeakerArr::kStereo);
  EXPECT_EQ(out, c.accepted ? c.out : SpeakerArr::kStereo);
  BusInfo bus{};
  ASSERT_EQ(Component()->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  // The bus description must follow the arrangement: after mono to stereo is accepted, the output
  // bus reports 2 channels.
  EXPECT_EQ(bus.channelCount, SpeakerArr::getChannelCount(out));
}

// The accepted rows match TestPlug's default list "1-1 1-2 2-2". Stereo to mono would be 2-1,
// which is not in it. The last row has two input channels, left and centre, and is still refused,
// so a matching channel count is not enough: the speakers must match too.
INSTANTIATE_TEST_SUITE_P(Table, BusArrangements,
                         ::testing::Values(ArrangementCase{SpeakerArr::kMono, SpeakerArr::kMono, true},
                                           ArrangementCase{SpeakerArr::kMono, SpeakerArr::kStereo, true},
                                           ArrangementCase{SpeakerArr::kStereo, SpeakerArr::kStereo, true},
                                           ArrangementCase{SpeakerArr::kStereo, SpeakerArr::kMono, false},
                                           ArrangementCase{SpeakerArr::k51, SpeakerArr::kStereo, false},
                                           ArrangementCase{SpeakerArr::kStereo, SpeakerArr::k30Cine, false},
                                           ArrangementCase{SpeakerArr::kEmpty, SpeakerArr::kStereo, false},
                                           ArrangementCase{kSpeakerL | kSpeakerC, SpeakerArr::kStereo, false}));

// A wrong number of buses is a valid question answered with kResultFalse, whereas a null array
// with a count of 1 is a malformed call and gives kInvalidArgument.
TEST_F(SingleComponent, WrongBusCountsAreRefused) {
  SpeakerArrangement arr[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  EXPECT_EQ(Processor()->setBusArrangements(arr, 2, arr, 1), kResultFalse);
  EXPECT_EQ(Processor()->setBusArrangements(nullptr, 0, arr, 1), kResultFalse);
  EXPECT_EQ(Processor()->setBusArrangements(nullptr, 1, arr, 1), kInvalidArgument);
  EXPECT_EQ(Component()->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(Component()->getBusCount(kEvent, kInput), 0);
  BusInfo bus{};
  EXPECT_EQ(Component()->getBusInfo(kAudio, kInput, 1, bus), kInvalidArgument);
  EXPECT_EQ(Component()->getBusInfo(kEvent, kInput, 0, bus), kInvalidArgument);
}

// Two separate stages are covered: before setupProcessing, and after it but before setActive. The
// output is filled with 9.0 beforehand, a value that neither silence nor a copy of the zeroed
// input would leave behind.
TEST_F(SingleComponent, ProcessBeforeSetUpIsRefusedWithoutTouchingTheBuffers) {
  ProcessBlockData<double> block(2, 2, 64);
  block.Out(0).assign(64, 9.0);
  EXPECT_EQ(Processor()->process(block.data), kNotInitialized);
  auto setup = MakeSetup();
  ASSERT_EQ(Processor()->setupProcessing(setup), kResultOk);
  EXPECT_EQ(Processor()->process(block.data), kNotInitialized); // not active yet
  EXPECT_TRUE(plug->blocks.empty());
  EXPECT_EQ(block.Out(0)[10], 9.0);
}

TEST_F(SingleComponent, SetUpRefusesUnknownSampleSizes) {
  EXPECT_EQ(Processor()->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(Processor()->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(Processor()->canProcessSampleSize(3), kResultFalse);
  // 3 is neither kSample32 nor kSample64. Set-up has to refuse it with the same answer as the
  // query above.
  auto setup = MakeSetup(48000.0, 3);
  EXPECT_EQ(Processor()->setupProcessing(setup), kResultFalse);
}

// Compares output channel c with input channel c, so the block needs at least nOut input channels
// and its inputs must still hold what the test wrote. ASSERT stops at the first wrong sample
// instead of reporting hundreds.
template <typename Sample>
void ExpectScaledCopy(ProcessBlockData<Sample>& block, int nOut, int nFrames, double gain) {
  for (int c = 0; c < nOut; ++c)
    for (int i = 0; i < nFrames; ++i)
      ASSERT_NEAR(block.Out(c)[static_cast<size_t>(i)], block.In(c)[static_cast<size_t>(i)] * gain, 1e-6) << c << " " << i;
}

// With 64-bit buffers the whole block reaches ProcessBlock in one call, so a single record of 600
// frames is expected. Each channel has its own slope and sign, which exposes swapped channels.
TEST_F(SingleComponent, Processes64BitBuffersInPlaceOfTheHost) {
  SetUpAndActivate(kSample64);
  ProcessBlockData<double> block(2, 2, 600);
  for (int i = 0; i < 600; ++i) {
    block.In(0)[static_cast<size_t>(i)] = 0.001 * i;
    block.In(1)[static_cast<size_t>(i)] = -0.002 * i;
  }
  ParamChanges changes;
  changes.Add(1, 0.25); // gain 0.5
  block.data.inputParameterChanges = &changes;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  ASSERT_EQ(plug->blocks.size(), 1u);
  EXPECT_EQ(plug->blocks[0].nFrames, 600);
  EXPECT_EQ(plug->blocks[0].gain, 0.5); // changes arrive before the block
  ExpectScaledCopy(block, 2, 600, 0.5);
}

// ProcessBlock works on iplug::sample, so float buffers are converted through a scratch area of
// limited length. A long block is therefore delivered in several calls that together must cover
// each frame once.
TEST_F(SingleComponent, Processes32BitBuffersThroughDoubleScratchInPieces) {
  SetUpAndActivate(kSample32);
  // Two scratch lengths plus 100 frames cannot fit into two pieces, so three calls are expected.
  // The sine input would reveal a piece read or written at the wrong offset.
  const int n = iplug::IPlugVST3::kScratchFrames * 2 + 100;
  ProcessBlockData<float> block(2, 2, n);
  for (int i = 0; i < n; ++i) {
    block.In(0)[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.01 * i));
    block.In(1)[static_cast<size_t>(i)] = 0.25f;
  }
  ParamChanges changes;
  changes.Add(1, 1.0); // gain 2
  block.data.inputParameterChanges = &changes;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  ASSERT_EQ(plug->blocks.size(), 3u);
  EXPECT_EQ(plug->blocks[0].nFrames + plug->blocks[1].nFrames + plug->blocks[2].nFrames, n);
  ExpectScaledCopy(block, 2, n, 2.0);
}

// The conversions of 32-bit buffers work several samples at a time: every length, also the
// ones that end in a part step, gives each sample exactly its single conversions there and back.
TEST_F(SingleComponent, Converts32BitSamplesExactlyAtEveryLength) {
  SetUpAndActivate(kSample32);
  for (int n : {1, 3, 4, 6, 13}) {
    SCOPED_TRACE(n);
    ProcessBlockData<float> block(2, 2, n);
    for (int i = 0; i < n; ++i) {
      block.In(0)[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.7 * i + 0.1));
      block.In(1)[static_cast<size_t>(i)] = -1.0f / static_cast<float>(3 + i);
    }
    ParamChanges changes;
    changes.Add(1, 0.3);
    block.data.inputParameterChanges = &changes;
    ASSERT_EQ(Processor()->process(block.data), kResultOk);
    const double gain = plug->blocks.back().gain;
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(block.Out(c)[static_cast<size_t>(i)],
                  static_cast<float>(static_cast<double>(block.In(c)[static_cast<size_t>(i)]) * gain))
            << c << " " << i;
  }
}

TEST_F(SingleComponent, HostParameterChangesAreConstrainedAndUnknownIdsIgnored) {
  SetUpAndActivate();
  ProcessBlockData<double> block(2, 2, 16);
  ParamChanges changes;
  // Limited to 1.0, which switches parameter 0 on.
  changes.Add(0, 3.5);                          // above 1
  changes.Add(2, -0.5);                         // below 0
  changes.Add(999, 0.5);                        // nobody
  // Gain must keep its default of 1.0. A NaN that got through would spread into each output
  // sample.
  changes.Add(1, std::nan(""));                 // ignored
  // A second queue for parameter 2, after the one that set it to 0. Its last point, 0.6 on a scale
  // of 0 to 2, is 1.2 and snaps to index 1; the offset 8 of that point is what OnParamChange
  // reports.
  changes.AddPoints(2, {{0, 0.0}, {8, 0.6}});   // last point wins
  block.data.inputParameterChanges = &changes;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_EQ(plug->GetParam(0)->Value(), 1.0);
  EXPECT_EQ(plug->GetParam(1)->Value(), 1.0);
  EXPECT_EQ(plug->GetParam(2)->Value(), 1.0);
  EXPECT_EQ(plug->lastOffset, 8);
  EXPECT_EQ(plug->paramChanges.back(), std::make_pair(2, iplug::kHost));
}

// A VST3 host may call process with no samples and no buses just to deliver parameter changes.
// That must work in any state, and ProcessBlock must not run for it.
TEST_F(SingleComponent, ZeroLengthBlocksOnlyFlushParameters) {
  ProcessBlockData<double> block(2, 2, 0);
  block.data.numSamples = 0;
  block.data.inputs = nullptr;
  block.data.outputs = nullptr;
  block.data.numInputs = block.data.numOutputs = 0;
  ParamChanges changes;
  changes.Add(1, 0.0);
  block.data.inputParameterChanges = &changes;
  EXPECT_EQ(Processor()->process(block.data), kResultOk); // even before set-up
  EXPECT_EQ(plug->GetParam(1)->Value(), 0.0);
  // The same empty call is repeated on an active plug-in, where a normal block would have been
  // rendered.
  SetUpAndActivate();
  EXPECT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_TRUE(plug->blocks.empty());
}

TEST_F(SingleComponent, NullBuffersAreAnsweredAsInvalid) {
  SetUpAndActivate();
  ProcessBlockData<double> block(2, 2, 32);
  // Replaces one entry of the pointer array that the output bus refers to, so the bus still claims
  // two channels but the second has no buffer.
  block.OutPtrs()[1] = nullptr;
  EXPECT_EQ(Processor()->process(block.data), kInvalidArgument);
  ProcessBlockData<double> noArray(2, 2, 32);
  // Here the array of channel pointers itself is missing, a separate case from a null entry inside
  // it.
  noArray.data.inputs->channelBuffers64 = nullptr;
  EXPECT_EQ(Processor()->process(noArray.data), kInvalidArgument);
  EXPECT_TRUE(plug->blocks.empty());
  ProcessBlockData<double> wrongSize(2, 2, 32);
  wrongSize.data.symbolicSampleSize = 7;
  EXPECT_EQ(Processor()->process(wrongSize.data), kInvalidArgument);
}

// The channel counts seen by ProcessBlock depend on three things: the agreed arrangement, the
// buses supplied with the block, and whether the bus is active. The layout is set first because
// VST3 allows that only while the component is inactive.
TEST_F(SingleComponent, ConnectedChannelsFollowTheArrangementAndTheBuffers) {
  ASSERT_TRUE(Arrange(SpeakerArr::kMono, SpeakerArr::kStereo));
  SetUpAndActivate();
  ProcessBlockData<double> block(1, 2, 8);
  block.In(0).assign(8, 0.5);
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_EQ(plug->blocks.back().nIn, 1);
  EXPECT_EQ(plug->blocks.back().nOut, 2);
  // With one input, TestPlug feeds input 0 to both outputs, and at the default Gain of 1.0 the
  // second output repeats 0.5.
  EXPECT_EQ(block.Out(1)[3], 0.5);

  ProcessBlockData<double> noInputs(0, 2, 8);
  noInputs.data.numInputs = 0;
  noInputs.data.inputs = nullptr;
  ASSERT_EQ(Processor()->process(noInputs.data), kResultOk);
  EXPECT_EQ(plug->blocks.back().nIn, 0);

  // The block still carries an input channel, but a deactivated bus counts as unconnected, so nIn
  // drops to 0.
  ASSERT_EQ(Component()->activateBus(kAudio, kInput, 0, false), kResultOk);
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_EQ(plug->blocks.back().nIn, 0);
  EXPECT_EQ(Component()->activateBus(kAudio, kInput, 1, true), kInvalidArgument);
}

// Set-up gives the initial mode, but the mode in each block's data takes precedence: the first
// block is recorded as realtime although the plug-in was set up for offline rendering.
TEST_F(SingleComponent, OfflineFlagFollowsTheProcessMode) {
  SetUpAndActivate(kSample64, kOffline);
  EXPECT_TRUE(plug->GetRenderingOffline());
  ProcessBlockData<double> block(2, 2, 8);
  block.data.processMode = kRealtime;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_FALSE(plug->blocks.back().offline);
  block.data.processMode = kOffline;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_TRUE(plug->blocks.back().offline);
}

// Resets are expected after set-up, on activation and when processing stops. Starting to process
// and deactivating add none, which gives the running counts 1, 2, 2, 3, 3.
TEST_F(SingleComponent, ResetsAfterSetUpActivationAndWhenProcessingStops) {
  auto setup = MakeSetup(44100.0);
  ASSERT_EQ(Processor()->setupProcessing(setup), kResultOk);
  EXPECT_EQ(plug->resets, 1);
  EXPECT_EQ(plug->GetSampleRate(), 44100.0);
  Component()->setActive(true);
  EXPECT_EQ(plug->resets, 2);
  Processor()->setProcessing(true);
  EXPECT_EQ(plug->resets, 2);
  Processor()->setProcessing(false);
  EXPECT_EQ(plug->resets, 3);
  Component()->setActive(false);
  EXPECT_EQ(plug->resets, 3);
}

// A bypassed plug-in must keep reporting its latency and delay the dry signal by it, otherwise the
// track would shift against the others when bypass is switched.
TEST_F(SingleComponent, HostBypassPassesAudioDelayedByTheLatency) {
  SetUpAndActivate();
  plug->SetProcessorLatency(5);
  EXPECT_EQ(Processor()->getLatencySamples(), 5u);
  ParamChanges bypassOn;
  bypassOn.Add(kHostBypassParamId, 1.0);
  ProcessBlockData<double> block(2, 2, 20);
  // Sample values count from 1, so a zero can only be delay padding and each output value tells
  // which input sample it came from. The second channel is negated to keep the two apart.
  for (int i = 0; i < 20; ++i) {
    block.In(0)[static_cast<size_t>(i)] = i + 1;
    block.In(1)[static_cast<size_t>(i)] = -(i + 1);
  }
  block.data.inputParameterChanges = &bypassOn;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_TRUE(plug->blocks.empty()); // ProcessBlock is not called while bypassed
  for (int i = 0; i < 20; ++i) {
    // With a latency of 5, samples 0 to 4 are silent and sample 5 carries the first input value: 5
    // - 4 = 1.
    EXPECT_EQ(block.Out(0)[static_cast<size_t>(i)], i < 5 ? 0.0 : i - 4);
    EXPECT_EQ(block.Out(1)[static_cast<size_t>(i)], i < 5 ? 0.0 : -(i - 4));
  }
  // The history keeps running while bypass is off, so switching it on again stays aligned.
  ParamChanges bypassOff;
  bypassOff.Add(kHostBypassParamId, 0.0);
  block.data.inputParameterChanges = &bypassOff;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  EXPECT_EQ(plug->blocks.size(), 1u);
  block.data.inputParameterChanges = &bypassOn;
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  // The block just rendered with bypass off ended in 16 to 20. Those five values are still in the
  // delay and come out first; the new block's 1 follows at sample 5.
  EXPECT_EQ(block.Out(0)[0], 16.0);
  EXPECT_EQ(block.Out(0)[5], 1.0);
}

TEST_F(SingleComponent, HostBypassInPlaceWithMonoInputFeedsBothOutputs) {
  ASSERT_TRUE(Arrange(SpeakerArr::kMono, SpeakerArr::kStereo));
  SetUpAndActivate();
  // Sets the state directly rather than through a parameter change, so the block carries no
  // changes.
  plug->Bypass(true);
  ProcessBlockData<double> block(1, 2, 4);
  block.In(0) = {1, 2, 3, 4};
  ASSERT_EQ(Processor()->process(block.data), kResultOk);
  // No latency has been set, so the dry signal appears without delay, and the one input channel is
  // copied to both outputs.
  EXPECT_EQ(block.Out(0), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(block.Out(1), (std::vector<double>{1, 2, 3, 4}));
}

// restartComponent belongs to the main thread. A change made there is announced at once; one made
// on another thread is stored at once but announced by a later idle tick on the main thread.
TEST_F(SingleComponent, LatencyChangesReachTheHostOnTheMainThreadOnly) {
  RecordingHandler handler;
  Component()->initialize(nullptr);
  Controller()->setComponentHandler(&handler);
  plug->SetLatency(64);
  ASSERT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(handler.calls[0].what, "restart");
  EXPECT_EQ(static_cast<int>(handler.calls[0].value), kLatencyChanged);

  std::thread audio([&] { plug->SetLatency(32); });
  // Joining first makes it certain that the other thread has finished before the recorded calls
  // are read.
  audio.join();
  EXPECT_EQ(handler.calls.size(), 1u);
  EXPECT_EQ(plug->GetLatency(), 32);
  // Longer than the 20 ms idle interval, so the next host call finds a tick due.
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  Controller()->setParamNormalized(0, 1.0); // a main-thread host call runs the due idle tick
  ASSERT_EQ(handler.calls.size(), 2u);
  EXPECT_EQ(handler.calls[1].what, "restart");
  // The handler is a local and is destroyed before the plug-in, so the plug-in must let go of it
  // here.
  Controller()->setComponentHandler(nullptr);
}

// A host needs begin, perform and end in this order to record one gesture. The handler receives
// normalized values: 1.4 is limited to 1.0, while the parameter itself holds the plain value 2.0.
TEST_F(SingleComponent, EditGesturesGoToTheHost) {
  RecordingHandler handler;
  Controller()->setComponentHandler(&handler);
  plug->BeginInformHostOfParamChangeFromUI(1);
  plug->SendParameterValueFromUI(1, 1.4);
  plug->EndInformHostOfParamChangeFromUI(1);
  plug->BeginInformHostOfParamChange(7); // unknown: nothing
  ASSERT_EQ(handler.calls.size(), 3u);
  EXPECT_EQ(handler.calls[0].what, "begin");
  EXPECT_EQ(handler.calls[1].what, "perform");
  EXPECT_EQ(handler.calls[1].value, 1.0);
  EXPECT_EQ(handler.calls[2].what, "end");
  EXPECT_EQ(plug->GetParam(1)->Value(), 2.0);
  EXPECT_EQ(plug->uiChanges.back(), std::make_pair(1, iplug::kUI));
  Controller()->setComponentHandler(nullptr);
}

TEST_F(SingleComponent, EditorGesturesReachTheHostOnlyAroundValues) {
  // Calls from the editor: 'b' begin, 's' send, 'e' end, on parameter 1 (and 'B'/'S'/'E' on 2).
  struct Case {
    const char* calls;
    const char* host;  // what the host sees, in the same letters ('p' for perform)
  } cases[] = {
      {"be", ""},                  // a press that changed nothing
      {"bsse", "bppe"},            // a drag
      {"bbesse", "bppe"},          // nested: the outer gesture still holds the parameter
      {"bBsSeE", "bpBPeE"},        // two parameters, each begun before its first value
      {"bBSeE", "BPE"},            // only the one that changed
      {"s", "p"},                  // a value outside any gesture of the editor goes as it is
      {"e", ""},                   // an end without its begin is dropped
  };
  for (const Case& c : cases) {
    RecordingHandler handler;
    Controller()->setComponentHandler(&handler);
    for (const char* k = c.calls; *k; ++k) {
      const int param = (*k >= 'a') ? 1 : 2;
      switch (*k | 0x20) {
        case 'b': plug->BeginInformHostOfParamChangeFromUI(param); break;
        case 's': plug->SendParameterValueFromUI(param, 0.5); break;
        case 'e': plug->EndInformHostOfParamChangeFromUI(param); break;
      }
    }
    std::string host;
    for (const auto& call : handler.calls) {
      const char letter = call.what == "begin" ? 'b' : call.what == "perform" ? 'p' : 'e';
      host += call.id == 1 ? letter : static_cast<char>(letter - 0x20);
    }
    EXPECT_EQ(host, c.host) << c.calls;
    Controller()->setComponentHandler(nullptr);
  }
}

TEST_F(SingleComponent, StateRoundTripsWithTheBypassFlag) {
  plug->GetParam(1)->Set(1.25);
  plug->GetParam(2)->Set(2);
  plug->Bypass(true);
  MemoryStream stream;
  ASSERT_EQ(Component()->getState(&stream), kResultOk);
  // Three parameters of 8 bytes each plus 4 bytes for the bypass flag make 28.
  EXPECT_EQ(stream.Bytes().size(), 3 * 8 + 4u);

  PlugHandle<TestPlug> other(new TestPlug());
  // Writing left the position at the end of the stream, so without this the second plug-in would
  // find nothing to read.
  stream.Rewind();
  ASSERT_EQ(static_cast<IComponent*>(other.get())->setState(&stream), kResultOk);
  EXPECT_EQ(other->GetParam(1)->Value(), 1.25);
  EXPECT_EQ(other->GetParam(2)->Value(), 2.0);
  EXPECT_TRUE(other->GetBypassed());
  // One hook call for each of the three parameters, even Switch, whose value did not change. The
  // bypass flag adds none.
  EXPECT_EQ(other->uiChanges.size(), 3u);
  EXPECT_EQ(other->uiChanges[0].second, iplug::kPresetRecall);
  // The controller side has to accept the call although the stream is not rewound after setState.
  EXPECT_EQ(static_cast<IEditController*>(other.get())->setComponentState(&stream), kResultOk);
}

TEST_F(SingleComponent, DamagedOrMissingStateIsRefused) {
  // 23 bytes hold two full values and 7 bytes of the third.
  std::vector<char> bytes(3 * 8 - 1, 0); // one parameter value short
  MemoryStream shortStream(bytes);
  EXPECT_EQ(Component()->setState(&shortStream), kResultFalse);
  EXPECT_EQ(Component()->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(Component()->getState(nullptr), kInvalidArgument);
  MemoryStream empty;
  EXPECT_EQ(Component()->setState(&empty), kResultFalse);
  // A stream larger than any state we write is refused before it is taken apart.
  plug->GetParam(1)->Set(1.5);
  // One byte over the limit. If the zeros were read as values, Gain would become 0.0, so the 1.5
  // set before shows that nothing was applied.
  MemoryStream huge(std::vector<char>(iplug::IPlugVST3::kMaxStateBytes + 1, 0));
  EXPECT_EQ(Component()->setState(&huge), kResultFalse);
  EXPECT_EQ(plug->GetParam(1)->Value(), 1.5);
}

// When the host context offers a run loop, initialize registers a 20 ms timer there and terminate
// removes it again. Fire stands in for elapsed time, so the test needs no sleep.
TEST_F(SingleComponent, IdleTimerRunsOnTheHostsRunLoop) {
  FakeRunLoop loop;
  HostContext context(&loop);
  ASSERT_EQ(Component()->initialize(&context), kResultOk);
  ASSERT_EQ(loop.timers.size(), 1u);
  EXPECT_EQ(loop.timers[0].second, 20u);
  EXPECT_TRUE(plug->IdleTimerRunning());
  loop.Fire();
  loop.Fire();
  EXPECT_EQ(plug->idles, 2);
  // Must come before the test returns, because the loop is destroyed earlier than the plug-in and
  // a timer left registered would refer to it.
  ASSERT_EQ(Component()->terminate(), kResultOk);
  EXPECT_TRUE(loop.timers.empty());
  EXPECT_FALSE(plug->IdleTimerRunning());
}

// Without a timer, idle work rides on calls the host makes anyway. The first call ticks, the
// second follows too soon to do so, and after 25 ms a getState call ticks again.
TEST_F(SingleComponent, WithoutARunLoopHostCallsRunTheIdleTickAtMostEvery20Ms) {
  HostContext context(nullptr);
  ASSERT_EQ(Component()->initialize(&context), kResultOk);
  EXPECT_FALSE(plug->IdleTimerRunning());
  Controller()->setParamNormalized(0, 1.0);
  Controller()->setParamNormalized(0, 0.0);
  EXPECT_EQ(plug->idles, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  MemoryStream stream;
  Component()->getState(&stream);
  EXPECT_EQ(plug->idles, 2);

  // An editor's run loop takes over while the host context has none, and gives it back.
  FakeRunLoop editorLoop;
  plug->UseEditorRunLoop(&editorLoop);
  EXPECT_EQ(editorLoop.timers.size(), 1u);
  // Unregisters the timer while the editor's loop still exists; the loop is a local and goes away
  // at the end of the test.
  plug->ReleaseEditorRunLoop();
  EXPECT_TRUE(editorLoop.timers.empty());
  Component()->terminate();
}

TEST_F(SingleComponent, KeepsTheChannelContext) {
  AttributeList list;
  String128 name{};
  iplug::Utf8ToUtf16("Vocals", name, 128);
  list.setString(ChannelContext::kChannelNameKey, name);
  list.setInt(ChannelContext::kChannelIndexKey, 3);
  // The literal is unsigned, so it enters the 64-bit attribute as a positive number although its
  // top bit of 32 is set. The plug-in must return it without a sign change.
  list.setInt(ChannelContext::kChannelColorKey, 0xFF336699);
  ChannelContext::IInfoListener* listener = plug.get();
  ASSERT_EQ(listener->setChannelContextInfos(&list), kResultTrue);
  EXPECT_EQ(plug->GetChannelName(), "Vocals");
  EXPECT_EQ(plug->GetChannelIndex(), 3);
  EXPECT_EQ(plug->GetChannelColor(), 0xFF336699);
  EXPECT_EQ(listener->setChannelContextInfos(nullptr), kInvalidArgument);
}

TEST_F(SingleComponent, SmallAnswersOfTheOtherInterfaces) {
  IMidiMapping* midi = plug.get();
  ParamID id = 0;
  EXPECT_EQ(midi->getMidiControllerAssignment(0, 0, ControllerNumbers::kCtrlVolume, id), kResultFalse);
  IProcessContextRequirements* req = plug.get();
  EXPECT_EQ(req->getProcessContextRequirements(), 0u);
  EXPECT_EQ(Controller()->createView(ViewType::kEditor), nullptr);
  EXPECT_EQ(Controller()->createView(nullptr), nullptr);
  TUID cid{};
  // Processor and controller are one object, so there is no separate controller class to name.
  EXPECT_EQ(Component()->getControllerClassId(cid), kNotImplemented);
  EXPECT_EQ(Processor()->getTailSamples(), kNoTail);
}

} // namespace
