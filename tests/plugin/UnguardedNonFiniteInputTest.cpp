// With the output guard switched off, samples that are not finite pass through unchanged; once
// they have gone by, the chain must sound normally again. No stage may keep such a sample in its
// recursive state (the widening's decorrelator feeds back on itself) and lose the signal for good.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace testing_vst3;

namespace {

struct UnguardedCase {
  const char* name;
  double badSample;
  bool limiterOn;
};

class UnguardedNonFiniteInput : public ::testing::TestWithParam<UnguardedCase> {
protected:
  UnguardedNonFiniteInput() : plug(new Elvarossine(iplug::InstanceInfo{})), access(*plug) {}

  void Prepare() {
    ASSERT_EQ(static_cast<IComponent*>(plug.get())->initialize(nullptr), kResultOk);
    auto setup = MakeSetup(48000.0, kSample64, kOffline);
    ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->setupProcessing(setup), kResultOk);
    ASSERT_EQ(static_cast<IComponent*>(plug.get())->setActive(true), kResultOk);
    ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->setProcessing(true), kResultOk);
  }

  // A stereo block of a sine with its sides apart, starting at sample `start` of the signal.
  void Run(ProcessBlockData<double>& block, int start, IParameterChanges* changes = nullptr) {
    for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < block.Out(0).size(); ++i)
        block.In(c)[i] = 0.4 * std::sin(0.03 * static_cast<double>(start + static_cast<int>(i)) + 0.7 * c);
    block.data.inputParameterChanges = changes;
    // Offline, so that a stall of the test machine never counts as a pause that resets the stages.
    block.data.processMode = kOffline;
    ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->process(block.data), kResultOk);
  }

  PlugHandle<Elvarossine> plug;
  ElvarossineTestAccess access;
};

TEST_P(UnguardedNonFiniteInput, TheChainSoundsAgainOnceTheSampleHasPassed) {
  const UnguardedCase& tc = GetParam();
  Prepare();
  access.SetGuard(false);
  ParamChanges widen;
  widen.Add(kWidthActive, 1.0);
  widen.Add(kWidth, plug->GetParam(kWidth)->ToNormalized(60.0));
  widen.Add(kLimiterActive, tc.limiterOn ? 1.0 : 0.0);
  constexpr int kBlock = 480;
  ProcessBlockData<double> block(2, 2, kBlock);
  int at = 0;
  Run(block, at, &widen);
  for (int b = 0; b < 10; ++b)
    Run(block, at += kBlock);

  // One bad sample on the left channel, as a host or an upstream plug-in might send it.
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < kBlock; ++i)
      block.In(c)[i] = 0.0;
  block.In(0)[100] = tc.badSample;
  block.data.inputParameterChanges = nullptr;
  block.data.processMode = kOffline;
  ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->process(block.data), kResultOk);

  // A second later (well past every look-ahead, filter and listening window) all is normal.
  for (int b = 0; b < 100; ++b)
    Run(block, at += kBlock);
  double peak = 0.0;
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < kBlock; ++i) {
      ASSERT_TRUE(std::isfinite(block.Out(c)[i])) << "channel " << c << " sample " << i;
      peak = std::max(peak, std::fabs(block.Out(c)[i]));
    }
  EXPECT_GT(peak, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, UnguardedNonFiniteInput,
    ::testing::Values(UnguardedCase{"NaN", std::numeric_limits<double>::quiet_NaN(), false},
                      UnguardedCase{"NaNIntoTheLimiter", std::numeric_limits<double>::quiet_NaN(), true},
                      UnguardedCase{"Infinity", std::numeric_limits<double>::infinity(), false},
                      UnguardedCase{"BeyondFloat", 1e300, true}),
    [](const ::testing::TestParamInfo<UnguardedCase>& info) { return std::string(info.param.name); });

} // namespace
