// The plug-in's 20 ms idle work on the host's run loop, and what it reports to the host.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/MemoryStream.h"

namespace elvtest {
namespace {

TEST(IdleTimer, RegisteredOnTheHostsRunLoopAndRemovedAtTerminate) {
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  EXPECT_GE(hosted->Host().TimerCount(), 1u) << "the idle timer runs on the run loop of the host context";
  EXPECT_GT(hosted->Host().AdvanceMs(100), 0);
  hosted->DestroyInstance();
  EXPECT_EQ(hosted->Host().TimerCount(), 0u) << "a timer left behind would call into an unloaded module";
  EXPECT_EQ(hosted->Host().EventHandlerCount(), 0u);
}

TEST(IdleTimer, FiresAboutEveryTwentyMilliseconds) {
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  ASSERT_EQ(hosted->Host().TimerCount(), 1u);
  EXPECT_EQ(hosted->Host().AdvanceMs(19), 0);
  EXPECT_EQ(hosted->Host().AdvanceMs(1), 1);
  EXPECT_EQ(hosted->Host().AdvanceMs(200), 10);
}

// The latency with True Peak on, as a fresh instance set up with it reports.
int TruePeakLatency() {
  PluginSession probe({}, {{kLimiterTruePeak, 1}});
  return probe.Latency();
}

TEST(IdleTimer, LatencyChangeReachesTheHostWithinOneTick) {
  ASSERT_GT(TruePeakLatency(), 0) << "True Peak brings no latency";
  PluginSession session;
  auto& handler = session.Instance().Handler();
  session.Hosted().Host().AdvanceMs(100);
  handler.Clear();
  EXPECT_EQ(session.Latency(), 0);
  Channels input = TestMusic(2, 1024, 0.5), output;
  ASSERT_EQ(session.ProcessBlock(input, 0, 512, output, {{kLimiterTruePeak, 1}}), Steinberg::kResultOk);
  session.Hosted().Host().AdvanceMs(20);
  EXPECT_TRUE(handler.RestartFlags() & Vst::kLatencyChanged) << "no restartComponent(kLatencyChanged)";
  // The host restarts the component and asks again.
  session.Instance().Stop();
  ASSERT_EQ(session.Instance().Start(), Steinberg::kResultOk);
  EXPECT_GT(session.Latency(), 0);
}

TEST(IdleTimer, WithoutARunLoopMainThreadCallsCarryTheIdleWork) {
  ASSERT_GT(TruePeakLatency(), 0) << "True Peak brings no latency";
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {.offerRunLoop = false}, error);
  ASSERT_TRUE(hosted) << error;
  auto& instance = hosted->Instance();
  EXPECT_EQ(hosted->Host().TimerCount(), 0u);
  ASSERT_EQ(instance.SetBusArrangements(Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo), Steinberg::kResultOk);
  ASSERT_EQ(instance.SetupProcessing(48000, 512), Steinberg::kResultOk);
  ASSERT_EQ(instance.Start(), Steinberg::kResultOk);
  const auto tp = instance.Parameters().at(kLimiterTruePeak).id;
  instance.Handler().Clear();

  // The host's own switch is told from that very call: no later call may come.
  instance.Controller()->setParamNormalized(tp, 1.0);
  EXPECT_EQ(instance.Handler().RestartRequests(), std::vector<Steinberg::int32>{Vst::kLatencyChanged});
  EXPECT_GT(instance.Processor()->getLatencySamples(), 0u);
  instance.Controller()->setParamNormalized(tp, 0.0);
  EXPECT_EQ(instance.Processor()->getLatencySamples(), 0u);
  instance.Handler().Clear();

  // A switch that only reaches the processor's parameter queue goes out from the idle work, which
  // the next main-thread call runs once the tick has fallen due.
  elvarossine::host::AudioBuffers buffers(2, 2, 512, Vst::kSample64);
  elvarossine::host::Transport transport(48000);
  auto changes = elvarossine::host::ParameterChanges::Create();
  changes->Add(tp, 1.0);
  ASSERT_EQ(instance.Process(buffers.Data(512, Vst::kRealtime, changes.Get(), nullptr, transport.Context())),
            Steinberg::kResultOk);
  EXPECT_EQ(instance.Handler().RestartFlags(), 0) << "nothing is told from the audio thread's block";
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  elvarossine::host::Vst3Ptr<elvarossine::host::MemoryStream> state;
  ASSERT_EQ(instance.GetState(state), Steinberg::kResultOk);
  EXPECT_EQ(instance.Handler().RestartRequests(), std::vector<Steinberg::int32>{Vst::kLatencyChanged});
  EXPECT_GT(instance.Processor()->getLatencySamples(), 0u);
}

}  // namespace
}  // namespace elvtest
