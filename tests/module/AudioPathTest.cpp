// The audio path neither allocates, nor locks, nor throws, whatever the host sends it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/module/AudioPathProbes.h"
#include "tests/module/ModuleTestSupport.h"

namespace elvtest {
namespace {

using elvarossine::host::AudioBuffers;
using elvarossine::host::ParameterChanges;

// The probes only see the module when its references bind to the test program's definitions; creating
// an instance allocates and takes the creation lock, so it shows whether they do.
bool ProbesSeeTheModule() {
  // The module is loaded before counting starts, so that creating the second instance alone has to
  // raise the counters.
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  if (!hosted) return false;
  probes::Start();
  auto another = hosted->CreateInstance(error);
  const auto counts = probes::Stop();
  // Released after Stop, so tearing the instance down plays no part in the check.
  another.reset();
  return counts.allocations > 0 && counts.locks > 0;
}

struct PathCase {
  const char* name;
  RunSetup setup;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in PathCase's namespace;
// otherwise a failing case is shown as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class AudioPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(AudioPath, NoAllocationLockOrThrowWhileProcessing) {
  // Zero counts would prove nothing if the module were bound to other definitions, so the test is
  // skipped instead of passing.
  if (!ProbesSeeTheModule()) GTEST_SKIP() << "the module's allocations cannot be observed from this program";
  const auto& pc = GetParam();
  PluginSession session(pc.setup);
  const int inChannels = ChannelCount(pc.setup.input), outChannels = ChannelCount(pc.setup.output);
  const int maxBlock = pc.setup.maxBlock;
  AudioBuffers buffers(inChannels, outChannels, maxBlock, pc.setup.sampleSize);
  const auto music = TestMusic(inChannels, maxBlock, 1.0);
  for (int c = 0; c < inChannels; ++c) buffers.SetInput(c, music[c].data(), maxBlock);
  auto changes = ParameterChanges::Create();
  // Warm up the host side's own queues so that only the plug-in is counted.
  for (int i = 0; i < 8; ++i) changes->Add(static_cast<Vst::ParamID>(i), 0.5);
  // The eight warm-up points are dropped again. A round below adds at most two changes, fewer than
  // were warmed up.
  changes->Clear();
  auto gainReduction = session.Instance().Query<Presonus::IGainReductionInfo>();

  // Pairs of parameter index and plain value, built before Start because the vector allocates.
  const std::vector<std::pair<int, double>> toggles = {
      {kSmootherActive, 0}, {kSmootherActive, 1}, {kWidthActive, 0}, {kLimiterActive, 0}, {kLimiterActive, 1},
      {kBypass, 1},         {kBypass, 0},         {kLimiterTruePeak, 1}, {kLimiterHiQuality, 1}, {kWidthMode, 2},
      {kWidth, 80},         {kSmootherDepth, 90}, {kLimiterCeiling, -20}, {kNode1Freq, 4000}, {kWidthActive, 1}};
  // Covers an empty block, a single sample and the lengths around 256. Entries above the set-up
  // are cut down later: with maxBlock = 512, 600 becomes 512.
  const int sizes[] = {maxBlock, 1, 255, 256, 257, 600, 0, 31};
  // From here to Stop the test's own code is counted as well, so the loop must not allocate, lock
  // or throw. That is why the expectations come after it.
  probes::Start();
  for (int round = 0; round < 64; ++round) {
    changes->Clear();
    // 15 toggles and 8 sizes have no common factor, so a pairing would repeat only after 120
    // rounds and the 64 rounds are 64 different pairings.
    const auto& [index, plain] = toggles[static_cast<std::size_t>(round) % toggles.size()];
    changes->Add(session.Id(index), session.Controller()->plainParamToNormalized(session.Id(index), plain));
    // The host's bypass goes on in rounds 5, 21, 37 and 53 and off four rounds later, so blocks
    // are processed in both states and across the switches.
    if (round % 16 == 5) changes->Add(session.Id(kHostBypass), 1.0);
    if (round % 16 == 9) changes->Add(session.Id(kHostBypass), 0.0);
    // Keeps the block within the length that the session and the buffers were set up for.
    const int frames = std::min(sizes[static_cast<std::size_t>(round) % std::size(sizes)], maxBlock);
    if (round % 13 == 7) {  // a bad sample now and then trips the output guard
      if (buffers.Is64Bit())
        buffers.Input64(0)[0] = std::numeric_limits<double>::quiet_NaN();
      else
        buffers.Input32(0)[0] = std::numeric_limits<float>::quiet_NaN();
    } else {
      // Writes channel 0 afresh, so a NaN from the round before does not stay in the input.
      buffers.SetInput(0, music[0].data(), maxBlock);
    }
    session.Instance().Process(buffers.Data(frames, pc.setup.mode, changes.Get()));
    // The gain-reduction query falls under the same rule, so it is made inside the counted
    // stretch.
    if (gainReduction) gainReduction->getGainReductionValueInDb();
  }
  const auto counts = probes::Stop();
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.locks, 0);
  EXPECT_EQ(counts.throws, 0);
}

// The setups vary sample size, processing mode, block length and channel layout; a field that is
// not named keeps RunSetup's default.
INSTANTIATE_TEST_SUITE_P(
    Setups, AudioPath,
    ::testing::Values(PathCase{"RealTime64", {.maxBlock = 1024, .mode = Vst::kRealtime}},
                      PathCase{"RealTime32", {.maxBlock = 1024, .sampleSize = Vst::kSample32, .mode = Vst::kRealtime}},
                      PathCase{"Offline64", {.maxBlock = 512, .mode = Vst::kOffline}},
                      PathCase{"MonoToStereo",
                               {.maxBlock = 512, .mode = Vst::kRealtime, .input = Vst::SpeakerArr::kMono}},
                      PathCase{"MonoToMono",
                               {.maxBlock = 512,
                                .mode = Vst::kRealtime,
                                .input = Vst::SpeakerArr::kMono,
                                .output = Vst::SpeakerArr::kMono}}));

}  // namespace
}  // namespace elvtest
