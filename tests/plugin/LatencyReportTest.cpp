// A change of the latency reaches the host from the main-thread call that caused it: some hosts
// give no run loop while the editor is closed, so no idle tick may ever come to report it.
// Changes that arrive only through the audio thread's parameter queue go out from the idle work.

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "tests/framework/Vst3TestDoubles.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace testing_vst3;

struct ReleasePlugin {
  void operator()(Elvarossine* plugin) const { plugin->release(); }
};
using PluginPtr = std::unique_ptr<Elvarossine, ReleasePlugin>;

// Remembers, for every latency restart, what the plug-in answered when the host asked right then.
class LatencyWatchingHandler : public IComponentHandler {
public:
  tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
  tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
  tresult PLUGIN_API restartComponent(int32 flags) override {
    if ((flags & kLatencyChanged) != 0)
      latencyAtRestart.push_back(processor->getLatencySamples());
    return kResultOk;
  }
  IAudioProcessor* processor = nullptr;
  std::vector<uint32> latencyAtRestart;
  ELV_TEST_STACK_OBJECT(IComponentHandler)
};

// A plug-in instance driven as a host without a run loop drives it.
class LatencyHost {
public:
  LatencyHost() : mPlugin(new Elvarossine(iplug::InstanceInfo{})) {
    mHandler.processor = Processor();
    mPlugin->setComponentHandler(&mHandler);
  }

  IAudioProcessor* Processor() { return static_cast<IAudioProcessor*>(mPlugin.get()); }
  IComponent* Component() { return static_cast<IComponent*>(mPlugin.get()); }
  Elvarossine& Plugin() { return *mPlugin; }

  void Start() {
    ProcessSetup setup = MakeSetup(48000.0);
    ASSERT_EQ(Processor()->setupProcessing(setup), kResultOk);
    ASSERT_EQ(Component()->setActive(true), kResultOk);
    ASSERT_EQ(Processor()->setProcessing(true), kResultOk);
  }
  void HostSets(int param, bool on) { mPlugin->setParamNormalized(static_cast<ParamID>(param), on ? 1.0 : 0.0); }
  // A block whose parameter queue carries the switch: the audio thread's way.
  void QueueSets(int param, bool on) {
    ParamChanges changes;
    changes.Add(static_cast<ParamID>(param), on ? 1.0 : 0.0);
    ProcessBlockData<double> data(2, 2, 256);
    data.data.inputParameterChanges = &changes;
    ASSERT_EQ(Processor()->process(data.data), kResultOk);
  }
  // The host state of an instance with True Peak as given.
  static MemoryStream StateWithTruePeak(bool on) {
    PluginPtr donor(new Elvarossine(iplug::InstanceInfo{}));
    donor->setParamNormalized(kLimiterTruePeak, on ? 1.0 : 0.0);
    MemoryStream stream;
    EXPECT_EQ(static_cast<IComponent*>(donor.get())->getState(&stream), kResultOk);
    stream.Rewind();
    return stream;
  }
  // What a host does on a latency restart: processing off, deactivate, activate, processing on.
  void HostRestarts() {
    ASSERT_EQ(Processor()->setProcessing(false), kResultOk);
    ASSERT_EQ(Component()->setActive(false), kResultOk);
    ASSERT_EQ(Component()->setActive(true), kResultOk);
    ASSERT_EQ(Processor()->setProcessing(true), kResultOk);
  }
  const std::vector<uint32>& Reported() const { return mHandler.latencyAtRestart; }

private:
  LatencyWatchingHandler mHandler;
  PluginPtr mPlugin;
};

// One way a latency change arrives: switching the look-ahead on, and both switches off again.
struct LatencyPath {
  std::string name;
  std::function<void(LatencyHost&, bool on)> change;
};

void PrintTo(const LatencyPath& path, std::ostream* os) { *os << path.name; }

class LatencyReportTest : public ::testing::TestWithParam<LatencyPath> {
protected:
  LatencyHost t;
};

TEST_P(LatencyReportTest, TheCallThatChangesTheLatencyReportsItOnceWithTheNewValue) {
  t.Start();
  t.Plugin().OnIdle();
  ASSERT_TRUE(t.Reported().empty());

  GetParam().change(t, true);
  EXPECT_EQ(t.Reported(), (std::vector<uint32>{72})) << "reported from the call, answering the new latency";
  EXPECT_EQ(t.Processor()->getLatencySamples(), 72u);
  // Neither the idle work nor the host's restart tells the host again.
  t.Plugin().OnIdle();
  t.HostRestarts();
  t.Plugin().OnIdle();
  EXPECT_EQ(t.Reported(), (std::vector<uint32>{72}));

  GetParam().change(t, false);
  EXPECT_EQ(t.Reported(), (std::vector<uint32>{72, 0}));
  t.Plugin().OnIdle();
  t.HostRestarts();
  t.Plugin().OnIdle();
  EXPECT_EQ(t.Reported(), (std::vector<uint32>{72, 0}));
  EXPECT_EQ(t.Processor()->getLatencySamples(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    MainThreadCalls, LatencyReportTest,
    ::testing::Values(
        LatencyPath{"HostSetsTruePeak", [](LatencyHost& t, bool on) { t.HostSets(kLimiterTruePeak, on); }},
        LatencyPath{"HostSetsHiQuality", [](LatencyHost& t, bool on) { t.HostSets(kLimiterHiQuality, on); }},
        LatencyPath{"EditorEdit",
                    [](LatencyHost& t, bool on) {
                      t.Plugin().SendParameterValueFromUI(kLimiterTruePeak, on ? 1.0 : 0.0);
                    }},
        LatencyPath{"HostState",
                    [](LatencyHost& t, bool on) {
                      MemoryStream state = LatencyHost::StateWithTruePeak(on);
                      ASSERT_EQ(t.Component()->setState(&state), kResultOk);
                    }},
        // The queue alone reaches no main-thread code; the host's next set-up or activation
        // reports what it brought.
        LatencyPath{"QueueThenSetup",
                    [](LatencyHost& t, bool on) {
                      t.QueueSets(kLimiterTruePeak, on);
                      ASSERT_EQ(t.Processor()->setProcessing(false), kResultOk);
                      ProcessSetup setup = MakeSetup(48000.0);
                      ASSERT_EQ(t.Processor()->setupProcessing(setup), kResultOk);
                    }},
        LatencyPath{"QueueThenActivation",
                    [](LatencyHost& t, bool on) {
                      t.QueueSets(kLimiterTruePeak, on);
                      ASSERT_EQ(t.Processor()->setProcessing(false), kResultOk);
                      ASSERT_EQ(t.Component()->setActive(false), kResultOk);
                      ASSERT_EQ(t.Component()->setActive(true), kResultOk);
                    }}),
    [](const ::testing::TestParamInfo<LatencyPath>& info) { return info.param.name; });

TEST(LatencyReportFromQueue, ASwitchThroughTheAudioThreadsQueueGoesOutFromTheIdleWorkOnce) {
  LatencyHost t;
  t.Start();
  t.Plugin().OnIdle();
  t.QueueSets(kLimiterTruePeak, true);
  EXPECT_TRUE(t.Reported().empty()) << "nothing is reported from the audio thread's block";
  t.Plugin().OnIdle();
  EXPECT_EQ(t.Reported(), (std::vector<uint32>{72}));
  t.Plugin().OnIdle();
  t.QueueSets(kLimiterTruePeak, true);
  t.Plugin().OnIdle();
  EXPECT_EQ(t.Reported(), (std::vector<uint32>{72}));
}

} // namespace
