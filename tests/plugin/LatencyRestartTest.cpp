// A look-ahead switched while the host is not processing: the host answers the latency report by
// restarting the component, and that restart must not report the old latency again, or host and
// plug-in would restart each other on every idle tick until audio flows.

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/support/PluginHandle.h"

#include <memory>

namespace {

using namespace testing_vst3;

class LatencyRestartTest : public ::testing::TestWithParam<int> {
protected:
  LatencyRestartTest() : mPlugin(new Elvarossine(iplug::InstanceInfo{})) { mPlugin->setComponentHandler(&mHandler); }

  IAudioProcessor* Processor() { return static_cast<IAudioProcessor*>(mPlugin.get()); }
  IComponent* Component() { return static_cast<IComponent*>(mPlugin.get()); }

  void HostSets(int param, double value) {
    mPlugin->setParamNormalized(static_cast<ParamID>(param), mPlugin->GetParam(param)->ToNormalized(value));
  }
  void Start() {
    ProcessSetup setup = MakeSetup(48000.0);
    ASSERT_EQ(Processor()->setupProcessing(setup), kResultOk);
    ASSERT_EQ(Component()->setActive(true), kResultOk);
    ASSERT_EQ(Processor()->setProcessing(true), kResultOk);
  }
  // What a host does on restartComponent(kLatencyChanged): processing off, deactivate, activate
  // again (reading the latency), processing on.
  void HostRestarts() {
    ASSERT_EQ(Processor()->setProcessing(false), kResultOk);
    ASSERT_EQ(Component()->setActive(false), kResultOk);
    ASSERT_EQ(Component()->setActive(true), kResultOk);
    ASSERT_EQ(Processor()->setProcessing(true), kResultOk);
  }
  int LatencyRestarts() const {
    int n = 0;
    for (const auto& c : mHandler.calls)
      n += c.what == "restart" && (static_cast<int32>(c.value) & kLatencyChanged) != 0;
    return n;
  }

  RecordingHandler mHandler;
  elv_test::PluginHandle<Elvarossine> mPlugin;
};

TEST_P(LatencyRestartTest, TheHostsRestartSettlesOnTheNewLatencyWithoutABlockInBetween) {
  Start();
  mPlugin->OnIdle();
  mHandler.calls.clear();
  ASSERT_EQ(Processor()->getLatencySamples(), 0u);

  HostSets(GetParam(), 1.0);
  mPlugin->OnIdle();
  ASSERT_EQ(LatencyRestarts(), 1);
  for (int round = 0; round < 3; ++round) {
    HostRestarts();
    EXPECT_EQ(Processor()->getLatencySamples(), 72u) << "restart " << round;
    mPlugin->OnIdle();
    mPlugin->OnIdle();
  }
  EXPECT_EQ(LatencyRestarts(), 1);
  EXPECT_EQ(Processor()->getLatencySamples(), 72u);

  // And back: switched off without a block, the restart keeps 0.
  HostSets(GetParam(), 0.0);
  mPlugin->OnIdle();
  HostRestarts();
  mPlugin->OnIdle();
  EXPECT_EQ(Processor()->getLatencySamples(), 0u);
  EXPECT_EQ(LatencyRestarts(), 2);
}

TEST_P(LatencyRestartTest, TheHostsRestartSettlesWhileTheHostBypassKeepsTheChainFromRunning) {
  // Blocks keep coming, but with the host bypass on none of them reaches the chain.
  Start();
  mPlugin->setParamNormalized(iplug::kHostBypassParamId, 1.0);
  const auto block = [&] {
    ProcessBlockData<double> data(2, 2, 256);
    ASSERT_EQ(Processor()->process(data.data), kResultOk);
  };
  block();
  mPlugin->OnIdle();
  mHandler.calls.clear();

  HostSets(GetParam(), 1.0);
  block();
  mPlugin->OnIdle();
  for (int round = 0; round < 3; ++round) {
    HostRestarts();
    block();
    mPlugin->OnIdle();
  }
  EXPECT_EQ(LatencyRestarts(), 1);
  EXPECT_EQ(Processor()->getLatencySamples(), 72u);
}

INSTANTIATE_TEST_SUITE_P(Switches, LatencyRestartTest, ::testing::Values(kLimiterHiQuality, kLimiterTruePeak),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == kLimiterHiQuality ? std::string("HiQuality") : std::string("TruePeak");
                         });

} // namespace
