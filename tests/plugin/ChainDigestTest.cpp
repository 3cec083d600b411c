// The whole chain's output bits for one fixed input with every stage busy: the Smoother
// designing a kernel on every hop, the Width stage widening, the Limiter reducing with true
// peak and look-ahead. The digests were taken from the plain implementation; any change of
// the arithmetic in a faster version shows here as a different digest.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineTestAccess.h"

#include "dsp/SimdLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace testing_vst3;
using elvarossine::dsp::ForceSimdLevel;
using elvarossine::dsp::SimdLevel;
using elvarossine::dsp::SupportedSimdLevel;

namespace {

constexpr int kBlock = 512;
constexpr int kBlocks = 141;  // about 1.5 s at 48 kHz

// Noise from a linear congruential generator, coloured by two one-pole filters, plus two
// tones from rotating phasors: only IEEE operations, the same on every machine.
std::vector<double> FixedInput(int channel, int frames) {
  std::uint32_t seed = 12345u + 7919u * static_cast<std::uint32_t>(channel);
  double lowState = 0.0;
  double highState = 0.0;
  // Tones at 2500 Hz and 440 Hz: cos/sin of 2 pi f / 48000, written out.
  const double c1 = 0.96592582628906831, s1 = 0.25881904510252074;  // 2500 Hz
  const double c2 = 0.99915975282768724, s2 = 0.04098382790734954;  // 440 Hz (approx.)
  double x1 = 1.0, y1 = 0.0, x2 = 1.0, y2 = 0.0;
  std::vector<double> out(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double white = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.6;
    lowState = 0.995 * lowState + 0.05 * white;
    highState = 0.6 * highState + white;
    const double nx1 = x1 * c1 - y1 * s1, ny1 = x1 * s1 + y1 * c1;
    const double nx2 = x2 * c2 - y2 * s2, ny2 = x2 * s2 + y2 * c2;
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
    out[static_cast<size_t>(i)] =
        1.5 * (lowState + 0.3 * highState + 0.35 * y1 + 0.45 * y2 * (channel == 0 ? 1.0 : 0.8));
  }
  return out;
}

template <typename Sample>
std::uint64_t ChainDigest() {
  PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
  IAudioProcessor* processor = plug.get();
  EXPECT_EQ(static_cast<IComponent*>(plug.get())->initialize(nullptr), kResultOk);
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  // Offline, so that a stall of the test machine never counts as a pause that resets the stages.
  auto setup = MakeSetup(48000.0, sizeof(Sample) == 8 ? kSample64 : kSample32, kOffline, kBlock);
  EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
  EXPECT_EQ(static_cast<IComponent*>(plug.get())->setActive(true), kResultOk);
  EXPECT_EQ(processor->setProcessing(true), kResultOk);

  ParamChanges busy;
  busy.Add(kSmootherDepth, 1.0);           // 100
  busy.Add(kNode4Threshold, 3.0 / 12.0);   // 3 dB
  busy.Add(kWidth, 0.75);                  // 50
  busy.Add(kLimiterTruePeak, 1.0);
  busy.Add(kLimiterHiQuality, 1.0);

  const std::vector<double> input[2] = {FixedInput(0, kBlock * kBlocks), FixedInput(1, kBlock * kBlocks)};
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a over the output samples' bytes
  ProcessBlockData<Sample> block(2, 2, kBlock);
  block.data.processMode = kOffline;
  for (int b = 0; b < kBlocks; ++b) {
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < kBlock; ++i)
        block.In(c)[static_cast<size_t>(i)] = static_cast<Sample>(input[c][static_cast<size_t>(b * kBlock + i)]);
    block.data.inputParameterChanges = b == 0 ? &busy : nullptr;
    EXPECT_EQ(processor->process(block.data), kResultOk);
    if (b >= kBlocks / 2) {
      // The load that matters: a kernel in place and something to cut on every hop, and a
      // limiter that reduces.
      const ElvarossineTestAccess access(*plug);
      EXPECT_FALSE(access.Smoother().IsKernelIdentity()) << "block " << b;
      EXPECT_GE(access.Smoother().GetLevel(), 0.01f) << "block " << b;
    }
    for (int c = 0; c < 2; ++c)
      for (const Sample s : block.Out(c)) {
        unsigned char bytes[sizeof(Sample)];
        std::memcpy(bytes, &s, sizeof s);
        for (const unsigned char byte : bytes) {
          hash ^= byte;
          hash *= 1099511628211ull;
        }
      }
  }
  EXPECT_GT(ElvarossineTestAccess(*plug).HeldGainReduction(), 3.0f);
  processor->setProcessing(false);
  static_cast<IComponent*>(plug.get())->setActive(false);
  static_cast<IComponent*>(plug.get())->terminate();
  return hash;
}

constexpr std::uint64_t kDigest64 = 0x223aa6ae6c12d3c2ull;
constexpr std::uint64_t kDigest32 = 0x537f6c610a45b4faull;

// Restores the instruction set that the DSP chose for itself.
struct ForcedSimdLevel {
  explicit ForcedSimdLevel(SimdLevel level) : active(ForceSimdLevel(level)) {}
  ~ForcedSimdLevel() { ForceSimdLevel(SupportedSimdLevel()); }
  const SimdLevel active;
};

// Every instruction set that the DSP can choose gives the same bits; the sets that this build
// or machine lacks are named in the output.
TEST(ChainDigest, BusyChainGivesTheRecordedBits) {
  const SimdLevel levels[] = {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512};
  std::vector<int> missing;
  for (const SimdLevel level : levels) {
    const ForcedSimdLevel forced(level);
    if (forced.active != level) {
      missing.push_back(static_cast<int>(level));
      continue;
    }
    SCOPED_TRACE(::testing::Message() << "instruction set level " << static_cast<int>(level));
    const std::uint64_t digest64 = ChainDigest<double>();
    EXPECT_EQ(digest64, kDigest64) << std::hex << digest64;
    const std::uint64_t digest32 = ChainDigest<float>();
    EXPECT_EQ(digest32, kDigest32) << std::hex << digest32;
  }
  for (const int level : missing)
    std::printf("instruction set level %d not offered by this build or processor: not checked\n", level);
}

}  // namespace
