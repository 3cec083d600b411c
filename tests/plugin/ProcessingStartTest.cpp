// A host's own start of processing is a new start, not the end of a pause: whatever the instance
// played before, what follows sounds exactly as an offline render of a fresh instance, from the
// first sample, without a fade-in.

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "tests/framework/Vst3TestDoubles.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace testing_vst3;

constexpr int kBlock = 256;
constexpr int kFrames = 16 * kBlock;
// Longer than the pause after which the chain restarts its stages on its own.
constexpr auto kLongerThanAPause = std::chrono::milliseconds(250);

struct ReleasePlugin {
  void operator()(Elvarossine* plugin) const { plugin->release(); }
};

using Signal = std::vector<std::vector<float>>;

// Loud enough for the limiter to work, different on both channels for the width stage.
Signal Music(double seed) {
  Signal s(2, std::vector<float>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    const double t = i / 48000.0;
    s[0][static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(2 * M_PI * (220 + seed) * t) +
                                                      0.5 * std::sin(2 * M_PI * (3100 + seed) * t));
    s[1][static_cast<size_t>(i)] = static_cast<float>(0.6 * std::sin(2 * M_PI * (330 + seed) * t + 1) +
                                                      0.4 * std::sin(2 * M_PI * (5200 + seed) * t));
  }
  return s;
}

class Instance {
public:
  explicit Instance(int32 setupMode) : mPlugin(new Elvarossine(iplug::InstanceInfo{})) {
    SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    EXPECT_EQ(Processor()->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    for (auto [param, value] : {std::pair{kLimiterTruePeak, 1.0}, std::pair{kLimiterThreshold, -6.0},
                                std::pair{kWidth, 30.0}, std::pair{kSmootherDepth, 80.0}})
      mPlugin->setParamNormalized(static_cast<ParamID>(param), mPlugin->GetParam(param)->ToNormalized(value));
    ProcessSetup setup = MakeSetup(48000.0, kSample32, setupMode, kBlock);
    EXPECT_EQ(Processor()->setupProcessing(setup), kResultOk);
    EXPECT_EQ(Component()->setActive(true), kResultOk);
    EXPECT_EQ(Processor()->setProcessing(true), kResultOk);
  }
  IAudioProcessor* Processor() { return static_cast<IAudioProcessor*>(mPlugin.get()); }
  IComponent* Component() { return static_cast<IComponent*>(mPlugin.get()); }

  Signal Play(const Signal& input, int32 mode) {
    Signal out(2, std::vector<float>(kFrames));
    for (int start = 0; start < kFrames; start += kBlock) {
      ProcessBlockData<float> block(2, 2, kBlock);
      block.data.processMode = mode;
      for (int c = 0; c < 2; ++c)
        std::copy_n(input[static_cast<size_t>(c)].begin() + start, kBlock, block.In(c).begin());
      EXPECT_EQ(Processor()->process(block.data), kResultOk);
      for (int c = 0; c < 2; ++c)
        std::copy_n(block.Out(c).begin(), kBlock, out[static_cast<size_t>(c)].begin() + start);
    }
    return out;
  }

private:
  std::unique_ptr<Elvarossine, ReleasePlugin> mPlugin;
};

// The first frame from which a and b differ, or -1.
int FirstDifference(const Signal& a, const Signal& b) {
  for (int i = 0; i < kFrames; ++i)
    for (int c = 0; c < 2; ++c)
      if (a[static_cast<size_t>(c)][static_cast<size_t>(i)] != b[static_cast<size_t>(c)][static_cast<size_t>(i)])
        return i;
  return -1;
}

// How the host starts again after the instance has played something else in real time.
struct HostStart {
  std::string name;
  std::function<void(Instance&)> restart;
  int32 mode;
};

void PrintTo(const HostStart& start, std::ostream* os) { *os << start.name; }

class ProcessingStart : public ::testing::TestWithParam<HostStart> {};

TEST_P(ProcessingStart, WhatFollowsSoundsAsAFreshOfflineRenderFromTheFirstSample) {
  const Signal take = Music(0.0);
  Instance fresh(kOffline);
  const Signal expected = fresh.Play(take, kOffline);

  Instance played(kRealtime);
  played.Play(Music(17.0), kRealtime);
  GetParam().restart(played);
  const Signal got = played.Play(take, GetParam().mode);
  EXPECT_EQ(FirstDifference(got, expected), -1);
  // Not silence against silence: the take comes out after the latency.
  EXPECT_GT(std::fabs(got[0][1000]), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ProcessingStart,
    ::testing::Values(
        HostStart{"Reactivation",
                  [](Instance& i) {
                    ASSERT_EQ(i.Processor()->setProcessing(false), kResultOk);
                    ASSERT_EQ(i.Component()->setActive(false), kResultOk);
                    std::this_thread::sleep_for(kLongerThanAPause);
                    ASSERT_EQ(i.Component()->setActive(true), kResultOk);
                    ASSERT_EQ(i.Processor()->setProcessing(true), kResultOk);
                  },
                  kRealtime},
        HostStart{"ProcessingSwitchedOnAgain",
                  [](Instance& i) {
                    ASSERT_EQ(i.Processor()->setProcessing(false), kResultOk);
                    std::this_thread::sleep_for(kLongerThanAPause);
                    ASSERT_EQ(i.Processor()->setProcessing(true), kResultOk);
                  },
                  kRealtime},
        // An export: the host only switches its blocks to offline rendering.
        HostStart{"OfflineRenderAfterPlayback", [](Instance&) {}, kOffline}),
    [](const ::testing::TestParamInfo<HostStart>& info) { return info.param.name; });

// Audio stops without the host saying so: the stale history of the stages must not be heard, so
// the output stays silent while the limiter's delay line refills.
TEST(ProcessingStart, APauseTheHostDidNotAnnounceStillRestartsTheStagesBehindSilence) {
  const Signal take = Music(0.0);
  Instance played(kRealtime);
  played.Play(Music(17.0), kRealtime);
  std::this_thread::sleep_for(kLongerThanAPause);
  const Signal got = played.Play(take, kRealtime);
  for (int i = 0; i < 72; ++i)
    ASSERT_EQ(got[0][static_cast<size_t>(i)], 0.0f) << i;
  EXPECT_GT(std::fabs(got[0][1000]), 0.01f);
}

} // namespace
