// The plug-in's analyzer path: what the Smoother stage captures on the audio thread reaches the
// editor's reading, and only while the editor is open and the stage runs.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineTestAccess.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace testing_vst3;
using namespace elvarossine::plugin;

namespace {

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

class AnalyzerCapture : public ::testing::Test {
protected:
  AnalyzerCapture() : plug(new Elvarossine(iplug::InstanceInfo{})), access(*plug) {
    EXPECT_EQ(static_cast<IComponent*>(plug.get())->initialize(nullptr), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    // A deep smoother, nothing else in the way.
    plug->GetParam(kSmootherDepth)->Set(100.0);
    for (int node = 0; node < kNumNodes; ++node)
      plug->GetParam(kNode1Threshold + 4 * node)->Set(0.0);
    plug->GetParam(kWidthActive)->Set(0.0);
    plug->GetParam(kLimiterActive)->Set(0.0);
    // Offline: a slow pass between blocks must not count as a pause that restarts the Smoother.
    auto setup = MakeSetup(kRate, kSample64, kOffline);
    EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->setupProcessing(setup), kResultOk);
    EXPECT_EQ(static_cast<IComponent*>(plug.get())->setActive(true), kResultOk);
    EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->setProcessing(true), kResultOk);
  }

  // Blocks of a loud 1 kHz tone, a strong resonance for the Smoother to pull down.
  void ProcessTone(int blocks) {
    for (int b = 0; b < blocks; ++b) {
      ProcessBlockData<double> block(2, 2, 512);
      block.data.processMode = kOffline;
      for (int i = 0; i < 512; ++i) {
        const double x = 0.5 * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(mPhase++) / kRate);
        block.In(0)[static_cast<size_t>(i)] = x;
        block.In(1)[static_cast<size_t>(i)] = x;
      }
      ASSERT_EQ(static_cast<IAudioProcessor*>(plug.get())->process(block.data), kResultOk);
    }
  }

  PlugHandle<Elvarossine> plug;
  ElvarossineTestAccess access;
  long mPhase = 0;
};

int BandOf(double hz) {
  // The display bands are log-spaced from 20 Hz to 20 kHz.
  return static_cast<int>(std::lround(std::log(hz / 20.0) / std::log(1000.0) * (kReadingBandCount - 1)));
}

}  // namespace

TEST_F(AnalyzerCapture, AToneStandsOutInItsBandAndTheCutReachesTheReadout) {
  access.SetEditorOpen(true);
  ProcessTone(40);
  const SmootherAnalyzerReading reading = plug->GetSmootherAnalyzerReading();
  EXPECT_TRUE(reading.active);
  const int band = BandOf(1000.0);
  float nearTone = -100.0f;
  for (int i = std::max(0, band - 3); i <= std::min(kReadingBandCount - 1, band + 3); ++i)
    nearTone = std::max(nearTone, reading.bandLevelDb[static_cast<size_t>(i)]);
  EXPECT_GT(nearTone, 0.0f) << "the tone stands out of its neighbourhood";
  EXPECT_GT(reading.maxReductionDb, 1.0f) << "the kernel cuts the tone";
  EXPECT_FLOAT_EQ(plug->GetSmootherCutDb(), reading.maxReductionDb);
}

TEST_F(AnalyzerCapture, NothingIsCapturedWhileTheEditorIsClosedAndTheReadingFollowsTheStage) {
  ProcessTone(40);
  SmootherAnalyzerReading reading = plug->GetSmootherAnalyzerReading();
  EXPECT_TRUE(reading.active);
  EXPECT_EQ(reading.maxReductionDb, 0.0f) << "no capture with the editor closed";
  for (float level : reading.bandLevelDb)
    ASSERT_EQ(level, 0.0f) << "the feed still holds what it was constructed with";

  access.SetEditorOpen(true);
  plug->GetParam(kSmootherActive)->Set(0.0);
  ProcessTone(10);  // the 20 ms fade-out, then the stage stops
  reading = plug->GetSmootherAnalyzerReading();
  EXPECT_FALSE(reading.active);
  EXPECT_EQ(plug->GetSmootherCutDb(), 0.0f);
}
