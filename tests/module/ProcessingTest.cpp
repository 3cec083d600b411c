// Processing as a host drives it: precision, stage fades, block sizes, host bypass, output guard, pauses.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "tests/module/ModuleTestSupport.h"

namespace elvtest {
namespace {

constexpr int kPreRoll = 4800;  // 100 ms at 48 kHz: every fade of the set-up has settled

std::vector<Setting> AllStagesOff() { return {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterActive, 0}}; }

TEST(Processing, BothSampleSizesAreOffered) {
  PluginSession session;
  EXPECT_EQ(session.Instance().Processor()->canProcessSampleSize(Vst::kSample32), Steinberg::kResultTrue);
  EXPECT_EQ(session.Instance().Processor()->canProcessSampleSize(Vst::kSample64), Steinberg::kResultTrue);
}

TEST(Processing, ThirtyTwoBitIsTheSixtyFourBitChainRoundedOnce) {
  // The chain works in double precision either way; 32-bit processing widens the input and
  // narrows the result, so the two agree to the last bit of the narrowed value.
  const int frames = kPreRoll + 9600;
  auto input = TestMusic(2, frames, 1.0);
  for (auto& c : input)
    for (double& x : c) x = static_cast<float>(x);
  const std::vector<Setting> settings = {{kSmootherDepth, 80}, {kWidth, 40}, {kLimiterCeiling, -3}};
  PluginSession wide({.sampleSize = Vst::kSample64}, settings);
  PluginSession narrow({.sampleSize = Vst::kSample32}, settings);
  const auto outWide = wide.Render(input, 512);
  const auto outNarrow = narrow.Render(input, 512);
  ASSERT_EQ(outWide.size(), 2u);
  ASSERT_EQ(outNarrow.size(), 2u);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < frames; ++i)
      ASSERT_EQ(static_cast<float>(outWide[c][i]), static_cast<float>(outNarrow[c][i]))
          << "channel " << c << " sample " << i;
}

TEST(Processing, ThirtyTwoBitWithAllStagesOffPassesTheInput) {
  PluginSession session({.sampleSize = Vst::kSample32}, AllStagesOff());
  const int frames = kPreRoll + 2048;
  auto input = TestMusic(2, frames, 0.9);
  for (auto& c : input)
    for (double& x : c) x = static_cast<float>(x);
  const auto output = session.Render(input, 256);
  EXPECT_EQ(MaxDifference(output, Delayed(input, session.Latency()), kPreRoll, frames), 0.0);
}

// Switching a stage off fades its output into its input over 20 ms. The run with the stage on
// throughout (A) and the run with it off throughout (B) frame the run that switches (C): C follows A
// up to the switch, then C = B + (A - B) * v with v falling by 1/(0.02 * rate) per sample from the
// first sample on, then C is B. Other stages stay off, so each stage is seen on its own; the stages
// before the limiter reach the output through its delay path, which shifts the fade by the latency.
struct FadeCase {
  const char* name;
  int switchedParam;
  std::vector<Setting> settings;  // beside the switched one, which starts on
  double sampleRate;
  int fadeSamples;
  bool shiftedByLatency;
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class StageFade : public ::testing::TestWithParam<FadeCase> {};

TEST_P(StageFade, SwitchingOffFadesIntoTheUnprocessedSignal) {
  const auto& fc = GetParam();
  const int block = 600;  // chunks of 256, 256 and 88 inside the plug-in
  const int switchAt = 10 * block;
  const int frames = switchAt + 3 * block + fc.fadeSamples;
  const auto input = TestMusic(2, frames, 1.0, fc.sampleRate);
  const RunSetup setup{.sampleRate = fc.sampleRate};
  const bool bypassSwitch = fc.switchedParam == kBypass;
  const double on = bypassSwitch ? 0.0 : 1.0;  // Bypass switches the stages off by turning on
  std::vector<Setting> withOn = fc.settings;
  withOn.push_back({fc.switchedParam, on});
  std::vector<Setting> withOff = fc.settings;
  withOff.push_back({fc.switchedParam, 1.0 - on});

  PluginSession stageOn(setup, withOn), stageOff(setup, withOff), switching(setup, withOn);
  const auto a = stageOn.Render(input, block);
  const auto b = stageOff.Render(input, block);
  const auto c = switching.Render(input, block, {{switchAt, {fc.switchedParam, 1.0 - on}}});
  ASSERT_EQ(c.size(), 2u);
  const int shift = fc.shiftedByLatency ? switching.Latency() : 0;
  const int start = switchAt + shift;

  EXPECT_EQ(MaxDifference(c, a, 0, start), 0.0) << "before the switch the output is the processed signal";
  double worst = 0.0;
  for (int ch = 0; ch < 2; ++ch) {
    for (int i = 0; i < fc.fadeSamples; ++i) {
      const double v = 1.0 - static_cast<double>(i + 1) / fc.fadeSamples;
      const double expected = b[ch][start + i] + (a[ch][start + i] - b[ch][start + i]) * v;
      worst = std::max(worst, std::abs(c[ch][start + i] - expected));
    }
  }
  EXPECT_LT(worst, kSinglePrecisionSlack) << "the fade is not a linear crossfade over " << fc.fadeSamples << " samples";
  EXPECT_LT(MaxDifference(c, b, start + fc.fadeSamples, frames), kSinglePrecisionSlack) << "after the fade the stage is off";
  ::testing::Test::RecordProperty("processed_differs_from_unprocessed",
                                  MaxDifference(a, b, kPreRoll, frames) > 0.0 ? "yes" : "no (pass-through stage)");
}

const std::vector<Setting> kSmootherAlone = {{kWidthActive, 0}, {kLimiterActive, 0}, {kSmootherDepth, 100}};
const std::vector<Setting> kWidthAlone = {{kSmootherActive, 0}, {kLimiterActive, 0}, {kWidth, 100}, {kWidthMode, 1}};
const std::vector<Setting> kLimiterAlone = {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterCeiling, -6}};

INSTANTIATE_TEST_SUITE_P(
    Stages, StageFade,
    ::testing::Values(FadeCase{"Smoother", kSmootherActive, kSmootherAlone, 48000, 960, true},
                      FadeCase{"Width", kWidthActive, kWidthAlone, 48000, 960, true},
                      FadeCase{"Limiter", kLimiterActive, kLimiterAlone, 48000, 960, false},
                      FadeCase{"BypassOverLimiter", kBypass,
                               {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterActive, 1}, {kLimiterCeiling, -6}},
                               48000, 960, false},
                      FadeCase{"LimiterAt44100", kLimiterActive, kLimiterAlone, 44100, 882, false}));

TEST(Processing, OutputDoesNotDependOnTheHostsBlockSize) {
  // With a switch inside, so that fades cross the plug-in's chunk boundaries.
  const int frames = 6000 + 6000;
  const auto input = TestMusic(2, frames, 1.0);
  const std::vector<Setting> settings = {{kSmootherDepth, 70}, {kWidth, -30}, {kLimiterCeiling, -4}};
  const std::vector<Change> changes = {{6000, {kWidthActive, 0}}, {6000, {kSmootherActive, 0}}};
  PluginSession reference({}, settings);
  const auto expected = reference.Render(input, 600, changes);
  for (int block : {1, 120, 1000, 2000}) {
    PluginSession session({}, settings);
    const auto output = session.Render(input, block, changes);
    EXPECT_EQ(MaxDifference(output, expected, 0, frames), 0.0) << "blocks of " << block;
  }
}

TEST(Processing, HostBypassPassesTheInputAlignedByTheLatency) {
  for (const double truePeak : {0.0, 1.0}) {
    SCOPED_TRACE(truePeak ? "True Peak on" : "True Peak off");
    // Loud input with a low ceiling: the limiter would change it, the host bypass must not.
    PluginSession session({}, {{kLimiterCeiling, -12}, {kLimiterTruePeak, truePeak}, {kHostBypass, 1}});
    const int frames = kPreRoll + 9600;
    const auto input = TestMusic(2, frames, 1.0);
    const auto output = session.Render(input, 512);
    const int latency = session.Latency();
    if (truePeak == 0.0) {
      EXPECT_EQ(latency, 0);
    }
    EXPECT_EQ(MaxDifference(output, Delayed(input, latency), kPreRoll, frames), 0.0);
  }
}

TEST(Processing, BypassParameterKeepsTheAlignment) {
  // The plug-in's own Bypass stops the stages; the limiter's delay path keeps the reported latency.
  for (const double truePeak : {0.0, 1.0}) {
    SCOPED_TRACE(truePeak ? "True Peak on" : "True Peak off");
    PluginSession session({}, {{kBypass, 1}, {kLimiterCeiling, -12}, {kLimiterTruePeak, truePeak}, {kWidth, 90}});
    const int frames = kPreRoll + 9600;
    const auto input = TestMusic(2, frames, 1.0);
    const auto output = session.Render(input, 512);
    EXPECT_LT(MaxDifference(output, Delayed(input, session.Latency()), kPreRoll, frames), kSinglePrecisionSlack);
  }
}

TEST(Processing, ZeroLengthBlocksFlushParameters) {
  PluginSession session({}, AllStagesOff());
  Channels input = TestMusic(2, 64, 0.5), output;
  EXPECT_EQ(session.ProcessBlock(input, 0, 0, output, {{kLimiterCeiling, -7}}), Steinberg::kResultOk);
  EXPECT_EQ(output[0].size(), 0u);
}

// The output guard, switched by QUISTLEDEN_OUTPUT_GUARD when the instance is created.
struct GuardCase {
  const char* name;
  const char* env;  // null: unset
  bool guardOn;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class OutputGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(OutputGuard, BadSamplesSilenceTheBlockOnlyWhileTheGuardIsOn) {
  const auto& gc = GetParam();
  ScopedEnv env("QUISTLEDEN_OUTPUT_GUARD", gc.env);
  struct Bad {
    double value;
    bool bad;
  };
  const Bad values[] = {{std::numeric_limits<double>::quiet_NaN(), true},
                        {std::numeric_limits<double>::infinity(), true},
                        {-std::numeric_limits<double>::infinity(), true},
                        {3.5e38, true},
                        {3.4028234663852886e38, false}};
  for (const auto& bad : values) {
    SCOPED_TRACE(bad.value);
    PluginSession session({}, AllStagesOff());
    const int block = 512;
    auto input = TestMusic(2, kPreRoll + 3 * block, 0.5);
    const int badBlock = kPreRoll / block + 1;
    input[1][badBlock * block + 100] = bad.value;
    const auto output = session.Render(input, block);
    const int from = badBlock * block, to = from + block;
    bool allZero = true;
    double othersDiffer = 0.0;
    for (int c = 0; c < 2; ++c)
      for (int i = from; i < to; ++i) {
        allZero = allZero && output[c][i] == 0.0;
        if (c != 1 || i != from + 100)
          othersDiffer = std::max(othersDiffer, std::abs(output[c][i] - input[c][i]));
      }
    if (gc.guardOn && bad.bad) {
      EXPECT_TRUE(allZero) << "the block with the bad sample is silenced on every channel";
    } else {
      // The guard leaves the block alone: everything around the bad sample passes as usual. (The
      // limiter, even on its delay path, keeps non-finite values out of what it hands on.)
      EXPECT_FALSE(allZero);
      EXPECT_LT(othersDiffer, kSinglePrecisionSlack) << "the block passes unsilenced";
      if (!bad.bad) {
        EXPECT_NEAR(output[1][from + 100], bad.value, 1e-7 * bad.value) << "the largest float passes";
      }
    }
    // The blocks before and after are processed as usual.
    EXPECT_LT(MaxDifference(output, input, kPreRoll, from), kSinglePrecisionSlack);
    EXPECT_LT(MaxDifference(output, input, to, static_cast<int>(input[0].size())), kSinglePrecisionSlack);
  }
}

INSTANTIATE_TEST_SUITE_P(Environment, OutputGuard,
                         ::testing::Values(GuardCase{"Unset", nullptr, true}, GuardCase{"Empty", "", true},
                                           GuardCase{"UpperCase", "OFF", true},
                                           GuardCase{"TrailingBlank", "off ", true}, GuardCase{"On", "on", true},
                                           GuardCase{"Off", "off", false}));

TEST(OutputGuardChain, NaNThroughTheWholeChainIsSilencedAndTheChainRecovers) {
  ScopedEnv env("QUISTLEDEN_OUTPUT_GUARD", nullptr);
  PluginSession session({}, {{kSmootherDepth, 60}, {kWidth, 50}});
  const int block = 512;
  auto input = TestMusic(2, kPreRoll + 40 * block, 0.9);
  const int badBlock = kPreRoll / block + 1;
  input[0][badBlock * block + 7] = std::numeric_limits<double>::quiet_NaN();
  const auto output = session.Render(input, block);
  for (int c = 0; c < 2; ++c)
    for (int i = badBlock * block; i < (badBlock + 1) * block; ++i) ASSERT_EQ(output[c][i], 0.0);
  // The stages were reset: nothing of the NaN survives in their state, and sound comes back.
  double later = 0.0;
  for (int c = 0; c < 2; ++c)
    for (std::size_t i = (badBlock + 1) * block; i < output[c].size(); ++i) {
      ASSERT_TRUE(std::isfinite(output[c][i])) << "sample " << i;
      later = std::max(later, std::abs(output[c][i]));
    }
  EXPECT_GT(later, 0.1);
}

// A pause of more than 200 ms between blocks restarts the stages in real-time processing only.
// Seen from outside through the limiter's look-ahead: a restarted delay line gives out silence for
// the latency instead of the end of the previous block.
TEST(Processing, PauseRestartsTheStagesInRealTimeButNotOffline) {
  for (const auto mode : {Vst::kRealtime, Vst::kOffline}) {
    SCOPED_TRACE(mode == Vst::kRealtime ? "real time" : "offline");
    // Quiet input and the Ceiling at the Threshold: the limiter neither reduces nor makes up, so its
    // output is its input delayed by the look-ahead.
    PluginSession session({.mode = mode}, {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterTruePeak, 1}, {kLimiterCeiling, 0}});
    const int latency = session.Latency();
    ASSERT_GT(latency, 0) << "True Peak brings the look-ahead";
    const int block = 480;
    const auto input = TestMusic(2, kPreRoll + 4 * block, 0.25);
    Channels output;
    int start = 0;
    for (; start < kPreRoll + 2 * block; start += block) ASSERT_EQ(session.ProcessBlock(input, start, block, output), 0);
    const auto aligned = Delayed(input, latency);
    ASSERT_LT(MaxDifference(output, aligned, kPreRoll, start), kSinglePrecisionSlack)
        << "the signal is delayed by the reported latency of " << latency << " samples";
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    for (; start < static_cast<int>(input[0].size()); start += block)
      ASSERT_EQ(session.ProcessBlock(input, start, block, output), 0);
    const int resumeAt = kPreRoll + 2 * block;
    if (mode == Vst::kRealtime) {
      for (int c = 0; c < 2; ++c)
        for (int i = resumeAt; i < resumeAt + latency; ++i)
          EXPECT_EQ(output[c][i], 0.0) << "the delay line restarts empty after the pause";
    } else {
      EXPECT_LT(MaxDifference(output, aligned, resumeAt, resumeAt + latency), kSinglePrecisionSlack)
          << "offline rendering knows no pauses";
    }
  }
}

TEST(Processing, ShortPausesAndTheFirstBlockAfterSetUpAreNoGap) {
  PluginSession session({.mode = Vst::kRealtime}, {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterTruePeak, 1}, {kLimiterCeiling, 0}});
  const int latency = session.Latency();
  ASSERT_GT(latency, 0) << "True Peak brings the look-ahead";
  const int block = 480;
  const auto input = TestMusic(2, kPreRoll + 4 * block, 0.25);
  Channels output;
  std::this_thread::sleep_for(std::chrono::milliseconds(250));  // between set-up and the first block
  for (int start = 0; start < static_cast<int>(input[0].size()); start += block) {
    if (start == kPreRoll) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(session.ProcessBlock(input, start, block, output), 0);
  }
  EXPECT_LT(MaxDifference(output, Delayed(input, latency), latency, static_cast<int>(input[0].size())),
            kSinglePrecisionSlack)
      << "neither the wait after set-up nor a short pause restarts the stages";
}

}  // namespace
}  // namespace elvtest
