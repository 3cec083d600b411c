// The detection's vector paths (the prefix sums fetched from windows built with the
// neighbourhood ranges, the peak filters beside the prefix-sum chains, the blend in blocks)
// must give the bits of the plain path on every instruction set, for every neighbourhood
// width and sample rate, since the windows, their fit and the bins at the edges all depend
// on the ranges.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/SimdLevel.h"
#include "dsp/SmootherEngine.h"
#include "tests/dsp/SmootherTestSignals.h"

using namespace elvarossine::dsp;
using namespace smoother_test;

namespace {

struct Detection {
  std::vector<float> prominence;
  std::vector<float> kernel;
  float level = 0.0f;
};

// A fresh engine through two thirds of a second of a busy stereo signal: noise and a loud
// tone in each channel and, in the middle, a short silence.
Detection RunEngine(double rate, float detail, float depth) {
  auto engine = std::make_unique<SmootherEngine>();
  engine->SetSampleRate(rate);
  SmootherSettings settings;
  settings.detail = detail;
  settings.depth = depth;
  for (auto& node : settings.nodes) {
    node.thresholdDb = 3.0f;
  }
  const std::size_t n = static_cast<std::size_t>(rate * 2.0 / 3.0);
  std::vector<double> left = PinkNoise(n, 0.1, 7);
  // The other channel rises with frequency (differentiated pink noise), so that in the upper
  // bins the right part of a neighbourhood is often the louder one.
  std::vector<double> right = PinkNoise(n, 0.1, 8);
  for (std::size_t i = n - 1; i > 0; --i) {
    right[i] = 3.0 * (right[i] - right[i - 1]);
  }
  AddSine(left, 1200.0, 0.3, rate);
  AddSine(right, 440.0, 0.2, rate);
  for (std::size_t i = n / 2; i < n / 2 + n / 16; ++i) {
    left[i] = right[i] = 0.0;
  }
  for (std::size_t pos = 0; pos + 256 <= n; pos += 256) {
    double* channels[2] = {left.data() + pos, right.data() + pos};
    engine->ApplySettings(settings);
    engine->Process(channels, channels, 2, 256);
  }
  Detection d;
  d.prominence.assign(engine->GetProminence(), engine->GetProminence() + kSmootherLongBins);
  d.kernel.assign(engine->GetKernel(), engine->GetKernel() + kKernelTaps);
  d.level = engine->GetLevel();
  return d;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// FNV-1a over the bits of the prominence of every bin and of the level.
std::uint64_t BitsDigest(const Detection& d) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto add = [&hash](float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 4; ++byte) {
      hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 0x100000001b3ull;
    }
  };
  for (const float p : d.prominence) add(p);
  add(d.level);
  return hash;
}

}  // namespace

TEST(SmootherDetection, EveryInstructionSetGivesTheBitsOfThePlainPath) {
  struct Case {
    double rate;
    float detail;
    float depth;
  };
  // Detail 0 gives the widest neighbourhoods (indices growing by two per bin), detail 1 the
  // narrowest, where the minimum cores decide the ranges of most bins. Above 3 kHz the short
  // view replaces the long one; at 6 kHz every bin of the long grid lies below that.
  const Case cases[] = {
      {48000.0, 0.0f, 1.0f}, {48000.0, 0.6f, 0.8f}, {48000.0, 1.0f, 1.0f}, {44100.0, 0.3f, 1.0f},
      {96000.0, 0.85f, 0.5f}, {192000.0, 0.0f, 1.0f}, {6000.0, 0.0f, 1.0f}, {6000.0, 0.6f, 1.0f},
  };
  for (const Case& c : cases) {
    ForceSimdLevel(SimdLevel::kBaseline);
    const Detection plain = RunEngine(c.rate, c.detail, c.depth);
    ASSERT_GT(plain.level, 0.01f) << "the case must cut something, rate " << c.rate;
    for (const SimdLevel level : {SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
      if (ForceSimdLevel(level) != level) continue;
      const Detection got = RunEngine(c.rate, c.detail, c.depth);
      EXPECT_TRUE(SameBits(got.prominence, plain.prominence))
          << "level " << static_cast<int>(level) << " rate " << c.rate << " detail " << c.detail;
      EXPECT_TRUE(SameBits(got.kernel, plain.kernel))
          << "level " << static_cast<int>(level) << " rate " << c.rate << " detail " << c.detail;
      EXPECT_EQ(std::memcmp(&got.level, &plain.level, sizeof(float)), 0) << "level " << static_cast<int>(level);
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

// The blended prominence of every bin, also of those far below the thresholds whose attenuation
// stays 0 and so never reaches the output, keeps the bits that the plain per-bin interpolation
// of the short view gave (digests recorded from it), on every instruction set.
TEST(SmootherDetection, BlendedProminenceKeepsTheRecordedBits) {
  struct Case {
    double rate;
    float detail;
    float depth;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {48000.0, 0.6f, 0.8f, 0xf7e38c433a83eef0ull},
      {44100.0, 0.3f, 1.0f, 0xccef5ded4670c8deull},
      {6000.0, 0.6f, 1.0f, 0xf4a45ef70be1ae79ull},
  };
  for (const Case& c : cases) {
    for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
      if (ForceSimdLevel(level) != level) continue;
      const std::uint64_t digest = BitsDigest(RunEngine(c.rate, c.detail, c.depth));
      EXPECT_EQ(digest, c.digest) << "level " << static_cast<int>(level) << " rate " << c.rate << ": " << std::hex
                                  << digest;
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}
