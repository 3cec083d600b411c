// The processing chain driven through the plug-in's VST3 interfaces, as a host drives it. The
// processors are still pass-through stand-ins here, so the checks look at routing, fades, DELTA,
// the output guard, host bypass and the real-time rules rather than at the processors' sound.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/support/AllocationCounter.h"
#include "tests/plugin/ElvarossineTestAccess.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using namespace testing_vst3;
using namespace elvarossine::plugin;

namespace {

// Change of a stage fade per sample: a full fade takes 960 samples, which is 20 ms at the 48000 Hz
// that Prepare() sets.
constexpr double kStep = 1.0 / 960.0;

// A typical test calls Prepare(), often Neutralize(), then sends blocks through Process() and
// compares the output with the input. What the audio can't show, such as fade positions, is read
// through the access object.
class ProcessChain : public ::testing::Test {
protected:
  ProcessChain() : plug(new Elvarossine(iplug::InstanceInfo{})), access(*plug) {}

  void Prepare(SpeakerArrangement in = SpeakerArr::kStereo, SpeakerArrangement out = SpeakerArr::kStereo,
               int32 sampleSize = kSample64, int32 mode = kRealtime) {
    // The calls follow the order VST3 asks of a host: bus arrangements and processing setup belong
    // before setActive(true), and setProcessing(true) comes last.
    IAudioProcessor* processor = plug.get();
    ASSERT_EQ(static_cast<IComponent*>(plug.get())->initialize(nullptr), kResultOk);
    ASSERT_EQ(processor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
    auto setup = MakeSetup(48000.0, sampleSize, mode);
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(static_cast<IComponent*>(plug.get())->setActive(true), kResultOk);
    ASSERT_EQ(processor->setProcessing(true), kResultOk);
  }

  template <typename Sample>
  tresult Process(ProcessBlockData<Sample>& block, IParameterChanges* changes = nullptr) {
    // Set on each call, also to null, so a block that is used again doesn't repeat the parameter
    // changes of its previous run.
    block.data.inputParameterChanges = changes;
    return static_cast<IAudioProcessor*>(plug.get())->process(block.data);
  }

  // Runs silent 64-bit stereo blocks of n samples (to move fades along).
  void Run(int n, IParameterChanges* changes = nullptr) {
    ProcessBlockData<double> block(2, 2, n);
    ASSERT_EQ(Process(block, changes), kResultOk);
  }

  // Switches the Limiter (and unless asked the Width stage) off and lets the fades settle, so that
  // only the Smoother, at its default depth of 0, stands between input and output.
  void Neutralize(bool widthOn = false) {
    ParamChanges c;
    c.Add(kWidthActive, widthOn ? 1.0 : 0.0);
    c.Add(kLimiterActive, 0.0);
    // 1024 samples outlast the 960 of a fade, so the values reach 0 within this block.
    Run(1024, &c);
    // A stage decides at the start of a block whether it is active, so a further short block is
    // needed before a faded-out stage counts as inactive.
    Run(16);
  }

  template <typename Sample>
  static void ExpectClose(const std::vector<Sample>& actual, const std::vector<Sample>& expected) {
    // The sizes must match before the loop indexes both vectors. The small tolerance leaves room
    // for rounding in the stages that still run.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
      ASSERT_NEAR(actual[i], expected[i], 1e-6) << "sample " << i;
  }

  static ParamChanges Change(int id, double normalized) {
    ParamChanges c;
    c.Add(static_cast<ParamID>(id), normalized);
    return c;
  }

  // The channel number shifts the phase, so swapped or duplicated channels don't go unnoticed:
  // channel 0 starts at 0, channel 1 at about 0.42. Peaks stay within 0.5.
  static void Fill(ProcessBlockData<double>& block, int channels, int n) {
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < n; ++i)
        block.In(c)[static_cast<size_t>(i)] = std::sin(0.05 * i + c) * 0.5;
  }

  // Must be declared before the access object, which is constructed from the plug-in it refers to.
  PlugHandle<Elvarossine> plug;
  ElvarossineTestAccess access;
};

TEST_F(ProcessChain, ConstructionLeavesEveryStageOnAndTheEditorStateAtItsStart) {
  for (StageFade* fade : {&access.SmootherFade(), &access.WidthFade(), &access.LimiterFade()}) {
    EXPECT_DOUBLE_EQ(fade->step, kStep);
    EXPECT_EQ(fade->value, 1.0);
    EXPECT_TRUE(fade->target);
    EXPECT_TRUE(fade->active);
  }
  // DELTA is the one fade that starts at the bottom: the stages begin switched on, listening to
  // the removed part begins switched off.
  EXPECT_DOUBLE_EQ(access.DeltaFade().step, kStep);
  EXPECT_EQ(access.DeltaFade().value, 0.0);
  EXPECT_FALSE(access.DeltaFade().target);
  EXPECT_EQ(access.SelectedNode(), 3);
  EXPECT_EQ(access.ThemeIndex(), kThemeDawColor);
  EXPECT_EQ(access.LinkCeiling(), -2.0);
  EXPECT_EQ(access.ConnectedInputs(), 2);
  // Zero means that no block has been processed yet; later tests use this time to tell whether the
  // chain ran.
  EXPECT_EQ(access.LastBlockTime(), 0);
}

TEST_F(ProcessChain, TheOutputGuardSwitchIsReadAtConstruction) {
  ::setenv("QUISTLEDEN_OUTPUT_GUARD", "off", 1);
  PlugHandle<Elvarossine> unguarded(new Elvarossine(iplug::InstanceInfo{}));
  ::setenv("QUISTLEDEN_OUTPUT_GUARD", "OFF", 1);
  PlugHandle<Elvarossine> guarded(new Elvarossine(iplug::InstanceInfo{}));
  ::unsetenv("QUISTLEDEN_OUTPUT_GUARD");
  // Checked after the variable is gone, so the setting must have been kept from construction. The
  // comparison is case-sensitive: "off" disables the guard, "OFF" doesn't.
  EXPECT_FALSE(ElvarossineTestAccess(*unguarded).GuardEnabled());
  EXPECT_TRUE(ElvarossineTestAccess(*guarded).GuardEnabled());
  EXPECT_TRUE(access.GuardEnabled());
}

TEST_F(ProcessChain, PassesStereoThroughIn64And32Bit) {
  Prepare();
  Neutralize();
  ProcessBlockData<double> block(2, 2, 600);
  Fill(block, 2, 600);
  ASSERT_EQ(Process(block), kResultOk);
  ExpectClose(block.Out(0), block.In(0));
  ExpectClose(block.Out(1), block.In(1));
  EXPECT_NE(access.LastBlockTime(), 0);

  ProcessBlockData<float> floats(2, 2, 300);
  for (int i = 0; i < 300; ++i)
    floats.In(0)[static_cast<size_t>(i)] = floats.In(1)[static_cast<size_t>(i)] = 0.25f * std::cos(0.1f * i);
  // The block states its own sample type. It has to match the float buffers here, although
  // Prepare() set up 64-bit processing.
  floats.data.symbolicSampleSize = kSample32;
  ASSERT_EQ(Process(floats), kResultOk);
  ExpectClose(floats.Out(0), floats.In(0));
}

TEST_F(ProcessChain, SmootherSwitchedOffFadesOver960SamplesThenStops) {
  Prepare();
  auto off = Change(kSmootherActive, 0.0);
  Run(600, &off); // chunks of 256, 256 and 88: every sample advances the fade
  // 600 of 960 steps leave 0.375. A fade that moved once per chunk instead of once per sample
  // would be far from that.
  EXPECT_NEAR(access.SmootherFade().value, 1.0 - 600 * kStep, 1e-12);
  EXPECT_TRUE(access.SmootherFade().active);
  Run(360);
  // Compared exactly: after 600 + 360 = 960 steps the fade must land on 0 itself, not on a
  // rounding remainder close to it.
  EXPECT_EQ(access.SmootherFade().value, 0.0);
  EXPECT_TRUE(access.SmootherFade().active); // it started the block with something to fade
  EXPECT_TRUE(access.AnalyzerActive());
  // This block starts with the fade already at 0 and the stage switched off, so the stage is
  // skipped, and the analyzer goes quiet with it.
  Run(64);
  EXPECT_FALSE(access.SmootherFade().active);
  EXPECT_FALSE(access.AnalyzerActive());

  auto on = Change(kSmootherActive, 1.0);
  Run(100, &on);
  EXPECT_TRUE(access.SmootherFade().active);
  EXPECT_NEAR(access.SmootherFade().value, 100 * kStep, 1e-12);
}

TEST_F(ProcessChain, DeltaFadesToTheRemovedPart) {
  Prepare();
  Neutralize();
  access.SetDeltaListening(true);
  ProcessBlockData<double> block(2, 2, 1200);
  // With a constant input of 1.0 and nothing removed, each output sample is simply 1 minus the
  // fade position.
  for (int c = 0; c < 2; ++c)
    block.In(c).assign(1200, 1.0);
  ASSERT_EQ(Process(block), kResultOk);
  // At depth 0 the Smoother removes nothing, so listening to the removed part fades to silence.
  EXPECT_NEAR(block.Out(0)[0], 1.0 - kStep, 1e-6);
  // The fade steps before each sample is mixed, so sample i has taken i + 1 steps: index 479 gives
  // 1 - 480/960 = 0.5, and index 959 is the first silent one.
  EXPECT_NEAR(block.Out(1)[479], 0.5, 1e-6);
  EXPECT_NEAR(block.Out(0)[958], kStep, 1e-6);
  EXPECT_NEAR(block.Out(0)[959], 0.0, 1e-6);
  EXPECT_NEAR(block.Out(1)[1199], 0.0, 1e-6);
}

TEST_F(ProcessChain, DeltaHasNoEffectWhileTheSmootherIsOff) {
  Prepare();
  Neutralize();
  auto off = Change(kSmootherActive, 0.0);
  Run(1000, &off);
  // The fade ended in the block before; this one lets the Smoother become inactive, which the
  // assertion below requires.
  Run(10);
  ASSERT_FALSE(access.SmootherFade().active);
  access.SetDeltaListening(true);
  ProcessBlockData<double> block(2, 2, 256);
  Fill(block, 2, 256);
  ASSERT_EQ(Process(block), kResultOk);
  ExpectClose(block.Out(0), block.In(0));
  // The listening switch is on, yet its fade must not even begin to move while the Smoother is
  // inactive.
  EXPECT_EQ(access.DeltaFade().value, 0.0);
  EXPECT_FALSE(access.DeltaFade().active);
}

TEST_F(ProcessChain, BypassFadesAllThreeStagesOutAndKeepsAudioFlowing) {
  Prepare();
  auto bypass = Change(kBypass, 1.0);
  // Exactly one fade length, so all three values must reach 0 on the last sample of the block.
  ProcessBlockData<double> block(2, 2, 960);
  Fill(block, 2, 960);
  ASSERT_EQ(Process(block, &bypass), kResultOk);
  for (StageFade* fade : {&access.SmootherFade(), &access.WidthFade(), &access.LimiterFade()}) {
    EXPECT_EQ(fade->value, 0.0);
    EXPECT_FALSE(fade->target);
  }
  ProcessBlockData<double> after(2, 2, 256);
  Fill(after, 2, 256);
  ASSERT_EQ(Process(after), kResultOk);
  EXPECT_FALSE(access.SmootherFade().active);
  EXPECT_FALSE(access.WidthFade().active);
  EXPECT_FALSE(access.LimiterFade().active);
  ExpectClose(after.Out(0), after.In(0)); // the Limiter's delay path keeps the audio flowing
  ExpectClose(after.Out(1), after.In(1));
}

TEST_F(ProcessChain, MonoInToStereoOutCopiesAndDecidesMono) {
  Prepare(SpeakerArr::kMono, SpeakerArr::kStereo);
  // Width stays on, because otherwise no decision between mono and stereo could be observed.
  Neutralize(true);
  ProcessBlockData<double> block(1, 2, 400);
  Fill(block, 1, 400);
  ASSERT_EQ(Process(block), kResultOk);
  ExpectClose(block.Out(0), block.In(0));
  ExpectClose(block.Out(1), block.In(0));
  EXPECT_EQ(access.ConnectedInputs(), 1);
  EXPECT_EQ(access.ConnectedOutputs(), 2);
  EXPECT_EQ(access.DecidedWidthMode(), elvarossine::dsp::kWidthDecisionMono);

  // The block still has a single input channel, so the change of decision comes from the mode
  // parameter alone.
  auto stereo = Change(kWidthMode, 0.5);
  ASSERT_EQ(Process(block, &stereo), kResultOk);
  EXPECT_EQ(access.DecidedWidthMode(), elvarossine::dsp::kWidthDecisionStereo);
}

TEST_F(ProcessChain, MonoOnlyNeverRunsTheWidthStage) {
  Prepare(SpeakerArr::kMono, SpeakerArr::kMono);
  Neutralize(true);
  ProcessBlockData<double> block(1, 1, 1000);
  Fill(block, 1, 1000);
  ASSERT_EQ(Process(block), kResultOk);
  ExpectClose(block.Out(0), block.In(0));
  // The Width parameter is on, but with a single output channel the stage isn't wanted, so the
  // target is off while the value keeps its starting 1.0.
  EXPECT_FALSE(access.WidthFade().target);
  EXPECT_EQ(access.WidthFade().value, 1.0); // never ran, so it never moved
  EXPECT_EQ(access.DecidedWidthMode(), elvarossine::dsp::kWidthDecisionNone);
  EXPECT_EQ(access.ConnectedOutputs(), 1);
}

TEST_F(ProcessChain, NonFiniteSamplesSilenceTheBlockWhileTheGuardIsOn) {
  Prepare();
  Neutralize();
  // 1e39 is finite as a double but above the largest 32-bit float, about 3.4e38, so the guard has
  // to catch more than NaN and infinity.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e39};
  for (double x : bad) {
    ProcessBlockData<double> block(2, 2, 600);
    Fill(block, 2, 600);
    // Index 300 lies in the second chunk of 256. Silence is still expected from sample 0 and on
    // the other channel, so the guard works on the whole host block, not on a chunk.
    block.In(1)[300] = x;
    ASSERT_EQ(Process(block), kResultOk);
    EXPECT_EQ(block.Out(0), std::vector<double>(600, 0.0)) << x;
    EXPECT_EQ(block.Out(1), std::vector<double>(600, 0.0)) << x;

    // The following block must come through from its first sample, so nothing of the bad value may
    // linger in the chain.
    ProcessBlockData<double> next(2, 2, 100);
    Fill(next, 2, 100);
    ASSERT_EQ(Process(next), kResultOk);
    ExpectClose(next.Out(1), next.In(1));
  }
}

TEST_F(ProcessChain, NonFiniteSamplesPassWhileTheGuardIsOff) {
  Prepare();
  auto smootherOff = Change(kSmootherActive, 0.0);
  Run(1024, &smootherOff); // every stage off, so nothing in the chain touches the samples
  Neutralize();
  access.SetGuard(false);
  ProcessBlockData<double> block(2, 2, 64);
  Fill(block, 2, 64);
  block.In(0)[10] = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(Process(block), kResultOk);
  // The guard leaves the block alone; what becomes of the bad sample itself is the processors' affair.
  for (size_t i = 0; i < 10; ++i)
    EXPECT_NEAR(block.Out(0)[i], block.In(0)[i], 1e-6);
  ExpectClose(block.Out(1), block.In(1));
}

TEST_F(ProcessChain, AStageResetRequestIsTakenByTheNextBlock) {
  Prepare();
  access.RequestStageReset();
  Run(16);
  EXPECT_FALSE(access.StageResetRequested());
}

TEST_F(ProcessChain, HostBypassPassesAudioDelayedByTheLatencyWithoutTheChain) {
  Prepare();
  Run(32);
  const int64_t lastChainBlock = access.LastBlockTime();
  // The qualified call sets the latency in the iPlug base class, so the delay has a known length
  // that doesn't depend on the processors.
  plug->iplug::IPlugProcessor::SetLatency(72);
  ParamChanges bypass;
  bypass.Add(iplug::kHostBypassParamId, 1.0);
  ProcessBlockData<double> block(2, 2, 300);
  Fill(block, 2, 300);
  ASSERT_EQ(Process(block, &bypass), kResultOk);
  EXPECT_EQ(access.LastBlockTime(), lastChainBlock); // ProcessBlock did not run
  for (int i = 0; i < 300; ++i) {
    // The delay starts out empty: outputs 0 to 71 are zero and output 72 is input 0. The samples
    // are only moved, so they must match exactly.
    const double expected = i < 72 ? 0.0 : block.In(0)[static_cast<size_t>(i - 72)];
    ASSERT_EQ(block.Out(0)[static_cast<size_t>(i)], expected) << i;
  }
}

TEST_F(ProcessChain, InactiveLimiterMetersTheOutputPeakWhileTheEditorIsOpen) {
  Prepare();
  Neutralize();
  ASSERT_FALSE(access.LimiterFade().active);
  access.SetEditorOpen(true);
  ProcessBlockData<double> block(2, 2, 64);
  // The largest magnitude is negative and on the other channel than 0.5, so the meter must take
  // absolute values and look at both outputs.
  block.In(1)[20] = -0.75;
  block.In(0)[3] = 0.5;
  ASSERT_EQ(Process(block), kResultOk);
  EXPECT_NEAR(access.MeterOutputPeak(), 0.75f, 1e-6f);
  EXPECT_EQ(access.MeterGainReduction(), 0.0f);
  EXPECT_EQ(access.HeldGainReduction(), 0.0f);
}

TEST_F(ProcessChain, NoConnectedOutputsWritesNothing) {
  Prepare();
  ProcessBlockData<double> block(2, 0, 64);
  // A host may send a block without outputs. With the count at 0 and the pointer null, a write
  // through the output array would crash.
  block.data.numOutputs = 0;
  block.data.outputs = nullptr;
  ASSERT_EQ(Process(block), kResultOk);
  EXPECT_EQ(access.ConnectedOutputs(), 0);
}

TEST_F(ProcessChain, TheAudioPathDoesNotAllocate) {
  Prepare(SpeakerArr::kStereo, SpeakerArr::kStereo, kSample64);
  ProcessBlockData<double> block(2, 2, 1024);
  Fill(block, 2, 1024);
  ProcessBlockData<float> floats(2, 2, 1024);
  floats.data.symbolicSampleSize = kSample32;
  auto off = Change(kSmootherActive, 0.0);
  auto bypass = Change(kBypass, 1.0);
  ParamChanges hostBypass;
  hostBypass.Add(iplug::kHostBypassParamId, 1.0);
  // Uncounted, so that one-time work in the first block doesn't register. The blocks and parameter
  // changes above are also built before arming, because they allocate themselves.
  Process(block); // warm up

  alloc_count::Arm();
  // The return values are ignored while armed, since a test assertion could allocate and spoil the
  // count. The calls cover a stage fade, bypass, 32-bit buffers, DELTA, metering, a stage reset,
  // the guard and host bypass.
  Process(block, &off);
  Process(block, &bypass);
  Process(floats);
  access.SetDeltaListening(true);
  access.SetEditorOpen(true);
  access.RequestStageReset();
  Process(block);
  block.In(0)[5] = std::numeric_limits<double>::quiet_NaN();
  Process(block);
  Process(block, &hostBypass);
  EXPECT_EQ(alloc_count::Disarm(), 0u);
}

} // namespace

namespace {

// Shows that the counter notices allocations; without this, the zero in the test above could come
// from a counter that never counts.
TEST(AllocationCounter, SeesAllocationsWhileArmed) {
  alloc_count::Arm();
  // The volatile pointer keeps the compiler from dropping the unused new and delete pair, which it
  // would otherwise be allowed to do.
  std::vector<int>* volatile p = new std::vector<int>(100);
  delete p;
  EXPECT_GE(alloc_count::Disarm(), 1u);
}

} // namespace
