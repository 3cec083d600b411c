// Sample-rate set-up and latency, driven as a host drives them: setupProcessing and
// setProcessing(false) end in OnReset.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineTestAccess.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

using namespace testing_vst3;
using namespace elvarossine::plugin;

namespace {

// Fixture that holds an initialized stereo plug-in not yet set up for any rate, so each test picks
// its own first rate. Parameters are written through the plug-in, while fades, processors and the
// latency flag, which the host interface does not show, are reached through access.
class OnReset : public ::testing::Test {
protected:
  OnReset() : plug(new Elvarossine(iplug::InstanceInfo{})), access(*plug) {
    IAudioProcessor* processor = plug.get();
    EXPECT_EQ(static_cast<IComponent*>(plug.get())->initialize(nullptr), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  }

  // A failed ASSERT leaves only this helper, not the calling test, which then carries on with the
  // old set-up.
  void Setup(double rate) {
    auto setup = MakeSetup(rate);
    ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->setupProcessing(setup), kResultOk);
  }

  // The order is the one VST3 asks for: set-up while the component is inactive, then activation,
  // then processing.
  void Start(double rate) {
    Setup(rate);
    ASSERT_EQ(static_cast<IComponent*>(plug.get())->setActive(true), kResultOk);
    ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->setProcessing(true), kResultOk);
  }

  // Takes a normalized value from 0 to 1 and writes it to the parameter object directly, without
  // going through setParamNormalized. A set-up or a block has to follow before the processing
  // state can reflect it.
  void Set(int param, double normalized) { plug->GetParam(param)->SetNormalized(normalized); }

  // The change list is assigned on each call, so a block that is reused does not carry the list of
  // an earlier call.
  tresult Process(ProcessBlockData<double>& block, IParameterChanges* changes = nullptr) {
    block.data.inputParameterChanges = changes;
    return static_cast<IAudioProcessor*>(plug.get())->process(block.data);
  }

  int ReportedLatency() { return static_cast<int>(static_cast<IAudioProcessor*>(plug.get())->getLatencySamples()); }

  // Must stay declared before access: members are built in this order, and access is constructed
  // from *plug.
  PlugHandle<Elvarossine> plug;
  ElvarossineTestAccess access;
};

// The step is 1 / (rate * 0.02), a fade of 20 ms: 44100 * 0.02 = 882 and 96000 * 0.02 = 1920. Rate
// 0 comes right after 96000, so the 1/960 expected there cannot be a step left over from the case
// before.
TEST_F(OnReset, FadeStepFollowsTheRateAndUnusableRatesGiveThe48kStep) {
  struct Case {
    double rate;
    double step;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{48000.0, 1.0 / 960.0}, Case{44100.0, 1.0 / 882.0}, Case{96000.0, 1.0 / 1920.0},
                        Case{0.0, 1.0 / 960.0}, Case{-44100.0, 1.0 / 960.0}, Case{inf, 1.0 / 960.0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 1.0 / 960.0}}) {
    Setup(c.rate);
    for (StageFade* fade : {&access.SmootherFade(), &access.DeltaFade(), &access.WidthFade(), &access.LimiterFade()})
      EXPECT_DOUBLE_EQ(fade->step, c.step) << c.rate;
    // The processors fall back to 48000 on their own.
    const double prepared = std::isfinite(c.rate) && c.rate > 0.0 ? c.rate : 48000.0;
    EXPECT_EQ(access.Limiter().GetSampleRate(), prepared) << c.rate;
    EXPECT_EQ(access.WidthProcessor().GetSampleRate(), prepared) << c.rate;
  }
}

// A settled fade sits at 0 or 1 with target and active agreeing. Bypass overrules the stage
// switches, so the third case expects every fade off although all three stages are on.
TEST_F(OnReset, ARateChangeSettlesEveryFadeAtItsTarget) {
  struct Case {
    bool bypass, smoother, width, limiter;
  };
  for (const Case& c : {Case{false, true, true, true}, Case{false, false, true, false}, Case{true, true, true, true},
                        Case{false, true, false, true}}) {
    Set(kBypass, c.bypass ? 1.0 : 0.0);
    Set(kSmootherActive, c.smoother ? 1.0 : 0.0);
    Set(kWidthActive, c.width ? 1.0 : 0.0);
    Set(kLimiterActive, c.limiter ? 1.0 : 0.0);
    // The delta fade is expected off in each case, so it is first put halfway and on; without
    // this, a set-up that left it alone would pass too.
    access.DeltaFade() = StageFade{0.1, 0.7, true, true};
    access.WidthFade().value = 0.3;
    Setup(c.bypass ? 44100.0 : 88200.0);
    struct Expect {
      // A reference, so the checks read the fade as the set-up left it.
      const StageFade& fade;
      bool on;
    };
    for (const Expect& e : {Expect{access.SmootherFade(), !c.bypass && c.smoother}, Expect{access.DeltaFade(), false},
                            Expect{access.WidthFade(), !c.bypass && c.width},
                            Expect{access.LimiterFade(), !c.bypass && c.limiter}}) {
      EXPECT_EQ(e.fade.value, e.on ? 1.0 : 0.0);
      EXPECT_EQ(e.fade.target, e.on);
      EXPECT_EQ(e.fade.active, e.on);
    }
    Setup(48000.0); // a different rate for the next case
  }
}

// Values are planted that a real set-up would overwrite. They must survive a repeated rate and
// vanish with a new one.
TEST_F(OnReset, TheSameRateTwiceLeavesFadesProcessorsAndBlockTimeAlone) {
  Start(48000.0);
  ProcessBlockData<double> block(2, 2, 64);
  ASSERT_EQ(Process(block), kResultOk);
  const int64_t lastBlock = access.LastBlockTime();
  // The check for 0 at the end proves something only if the block time was set before.
  ASSERT_NE(lastBlock, 0);
  access.LimiterFade().value = 0.25;
  access.SmootherFade().target = false;
  EXPECT_EQ(access.PreparedSampleRate(), 48000.0);

  ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->setProcessing(false), kResultOk); // OnReset, same rate
  Setup(48000.0);
  EXPECT_EQ(access.LimiterFade().value, 0.25);
  EXPECT_FALSE(access.SmootherFade().target);
  EXPECT_EQ(access.LastBlockTime(), lastBlock);

  // The limiter is on by default, so its fade settles at 1.0 and the planted 0.25 is gone.
  Setup(44100.0);
  EXPECT_EQ(access.LimiterFade().value, 1.0);
  EXPECT_EQ(access.LastBlockTime(), 0) << "the first block after a set-up never counts as a pause";
}

TEST_F(OnReset, LatencyIsTheLookAheadWithTruePeakOrHiQuality) {
  struct Case {
    double rate;
    bool truePeak, hiQuality, limiterOn;
    int latency;
  };
  const Case cases[] = {
      {48000.0, false, false, true, 0},  {48000.0, true, false, true, 72},  {48000.0, false, true, true, 72},
      {48000.0, true, true, true, 72},   {48000.0, true, false, false, 72}, {48000.0, false, false, false, 0},
      {44100.0, false, true, true, 66},  {96000.0, true, false, true, 144}, {0.0, true, false, true, 72},
  };
  RecordingHandler handler;
  plug->setComponentHandler(&handler);
  for (const Case& c : cases) {
    Set(kLimiterTruePeak, c.truePeak ? 1.0 : 0.0);
    Set(kLimiterHiQuality, c.hiQuality ? 1.0 : 0.0);
    Set(kLimiterActive, c.limiterOn ? 1.0 : 0.0);
    Setup(12345.0); // a rate of no case: the case's own rate is then a change
    access.ClearLatencyRecheck();
    handler.calls.clear();
    const int before = ReportedLatency();
    Setup(c.rate);
    EXPECT_EQ(ReportedLatency(), c.latency) << c.rate << " " << c.truePeak << c.hiQuality << c.limiterOn;
    EXPECT_EQ(access.LimiterLatency(), access.Limiter().GetLookAhead());
    // The set-up call runs on the main thread, so it tells the host of a change itself, once.
    EXPECT_EQ(handler.calls.size(), before != c.latency ? 1u : 0u) << c.rate << " " << c.truePeak << c.hiQuality;
    EXPECT_FALSE(access.LatencyRecheck());
  }
  plug->setComponentHandler(nullptr);
}

TEST_F(OnReset, ProcessingSwitchedOffPicksUpASwitchMadeInABlock) {
  // On the main thread the call tells the host itself; on the audio thread it only leaves the
  // report to the next idle tick.
  for (const bool onMainThread : {true, false}) {
    RecordingHandler handler;
    plug->setComponentHandler(&handler);
    Set(kLimiterTruePeak, 0.0);
    Start(48000.0);
    plug->OnIdle();
    ASSERT_EQ(ReportedLatency(), 0);
    ParamChanges truePeakOn;
    truePeakOn.Add(kLimiterTruePeak, 1.0);
    ProcessBlockData<double> block(2, 2, 64);
    ASSERT_EQ(Process(block, &truePeakOn), kResultOk);
    access.ClearLatencyRecheck();
    handler.calls.clear();
    auto switchOff = [&] { EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->setProcessing(false), kResultOk); };
    if (onMainThread)
      switchOff();
    else
      std::thread(switchOff).join();
    EXPECT_EQ(ReportedLatency(), 72) << onMainThread;
    EXPECT_EQ(access.LatencyRecheck(), !onMainThread);
    EXPECT_EQ(handler.calls.size(), onMainThread ? 1u : 0u);
    plug->OnIdle();
    EXPECT_EQ(handler.calls.size(), 1u) << onMainThread;
    ASSERT_EQ(static_cast<IComponent*>(plug.get())->setActive(false), kResultOk);
    plug->setComponentHandler(nullptr);
  }
}

// The impulses sit one sample apart in the two channels, so swapped or mixed channels would show.
// Input samples 100 and 101 must come out at 172 and 173, with host bypass on as well, since the
// host compensates by the same latency either way.
TEST_F(OnReset, OutputIsAlignedWithTheInputByTheReportedLatencyAlsoUnderHostBypass) {
  Set(kLimiterTruePeak, 1.0);
  Set(kLimiterCeiling, 1.0); // 0 dB, the threshold's default: no make-up, nothing to limit
  Set(kWidthActive, 0.0);
  Start(48000.0);
  const int latency = ReportedLatency();
  ASSERT_EQ(latency, 72);
  for (bool hostBypass : {false, true}) {
    ParamChanges changes;
    changes.Add(iplug::kHostBypassParamId, hostBypass ? 1.0 : 0.0);
    // Carries the bypass change in a block of its own, so that the measured block starts with the
    // switch already made.
    ProcessBlockData<double> settle(2, 2, 512);
    ASSERT_EQ(Process(settle, &changes), kResultOk);
    ProcessBlockData<double> block(2, 2, 512);
    block.In(0)[100] = 0.25;
    block.In(1)[101] = -0.125;
    ASSERT_EQ(Process(block), kResultOk);
    for (int i = 0; i < 512; ++i) {
      const double l = i == 100 + latency ? 0.25 : 0.0;
      const double r = i == 101 + latency ? -0.125 : 0.0;
      ASSERT_NEAR(block.Out(0)[static_cast<size_t>(i)], l, 1e-6) << "host bypass " << hostBypass << " at " << i;
      ASSERT_NEAR(block.Out(1)[static_cast<size_t>(i)], r, 1e-6) << "host bypass " << hostBypass << " at " << i;
    }
  }
}

// Both switches and the rate change before a single idle tick, and the host must get one restart
// for all of it.
TEST_F(OnReset, AStoredLatencyReachesTheHostFromTheNextIdleTick) {
  RecordingHandler handler;
  plug->setComponentHandler(&handler);
  // Anything pending from construction is reported here and dropped, so the count starts at zero.
  plug->OnIdle();
  handler.calls.clear();
  Set(kLimiterHiQuality, 1.0);
  Set(kLimiterTruePeak, 1.0);
  Setup(96000.0);
  plug->OnIdle();
  int restarts = 0;
  // The restart flags are a bit mask recorded as the call's value, so the latency bit is tested by
  // itself; other bits may be set along with it.
  for (const auto& call : handler.calls)
    restarts += call.what == "restart" && (static_cast<int32>(call.value) & kLatencyChanged) != 0;
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(ReportedLatency(), 144);
  EXPECT_FALSE(access.LatencyRecheck());
  // The handler is local and dies with the test body, while the plug-in lives on in the fixture;
  // it must not keep the pointer.
  plug->setComponentHandler(nullptr);
}

// For a fixed band the bins move up as the rate goes down: band 205 starts at 839 for 48000 and at
// 839 * 48000 / 44100 = 913 for 44100. Rates of zero or below put the listed bands on bin 1,
// unlike the fades, which fall back to 48000.
TEST_F(OnReset, BandTableForTheRate) {
  struct Band {
    size_t band;
    int32_t lo, hi;
  };
  struct Case {
    double rate;
    std::vector<Band> bands;
  };
  const Case cases[] = {
      {48000.0, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {100, 24, 24}, {150, 131, 135}, {205, 839, 867}}},
      {44100.0, {{205, 913, 944}}},
      {0.0, {{0, 1, 1}, {100, 1, 1}, {205, 1, 1}}},
      {-96000.0, {{0, 1, 1}, {150, 1, 1}, {205, 1, 1}}},
  };
  for (const Case& c : cases) {
    Setup(c.rate);
    for (const Band& b : c.bands) {
      EXPECT_EQ(access.AnalyzerBandLo(b.band), b.lo) << c.rate << " band " << b.band;
      EXPECT_EQ(access.AnalyzerBandHi(b.band), b.hi) << c.rate << " band " << b.band;
    }
    // Holds for each band at each rate, unusable ones included: the range is never empty, never
    // touches bin 0 and ends at 1024 at the latest.
    for (size_t i = 0; i < static_cast<size_t>(kReadingBandCount); ++i) {
      ASSERT_GE(access.AnalyzerBandLo(i), 1);
      ASSERT_LE(access.AnalyzerBandLo(i), access.AnalyzerBandHi(i));
      ASSERT_LE(access.AnalyzerBandHi(i), 1024);
    }
  }
}

}  // namespace
