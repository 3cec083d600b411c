// The chain's result does not depend on how the host cuts the audio into blocks: odd sizes, a
// single sample, and blocks longer than the largest one the host announced at set-up (which the
// chain, its scratch buffers and the 32-bit conversion must take in passes) give the same output
// as even blocks, in both sample sizes.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testing_vst3;

namespace {

constexpr int kMaxBlockAnnounced = 1024;
constexpr int kSignalLength = 24000;

// A stereo signal loud enough to make the limiter work, with a sharp transient.
std::vector<std::vector<double>> TestSignal() {
  std::vector<std::vector<double>> s(2, std::vector<double>(kSignalLength));
  for (int i = 0; i < kSignalLength; ++i) {
    const double t = static_cast<double>(i);
    s[0][static_cast<size_t>(i)] = 0.9 * std::sin(0.021 * t) + 0.4 * std::sin(0.37 * t);
    s[1][static_cast<size_t>(i)] = 0.8 * std::sin(0.023 * t + 1.0) + 0.3 * std::sin(0.51 * t);
  }
  s[0][9000] = 3.0;
  return s;
}

template <typename Sample>
std::vector<std::vector<double>> Render(const std::vector<int>& sizes, int32 sampleSize) {
  PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
  EXPECT_EQ(static_cast<IComponent*>(plug.get())->initialize(nullptr), kResultOk);
  auto setup = MakeSetup(48000.0, sampleSize, kOffline, kMaxBlockAnnounced);
  EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->setupProcessing(setup), kResultOk);
  EXPECT_EQ(static_cast<IComponent*>(plug.get())->setActive(true), kResultOk);
  EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->setProcessing(true), kResultOk);

  // Every stage at work: deep smoothing, widening, limiting with true peak and look-ahead.
  ParamChanges settings;
  const auto set = [&](int id, double plain) {
    settings.Add(static_cast<ParamID>(id), plug->GetParam(id)->ToNormalized(plain));
  };
  set(kSmootherDepth, 90.0);
  set(kWidth, 60.0);
  set(kLimiterThreshold, -9.0);
  set(kLimiterTruePeak, 1.0);
  set(kLimiterHiQuality, 1.0);
  // The settings arrive with an empty block, so every rendering starts from the same state.
  ProcessBlockData<Sample> flush(2, 2, 1);
  flush.data.numSamples = 0;
  flush.data.inputParameterChanges = &settings;
  EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->process(flush.data), kResultOk);

  const auto signal = TestSignal();
  std::vector<std::vector<double>> out(2, std::vector<double>(kSignalLength));
  int at = 0;
  for (size_t b = 0; at < kSignalLength; ++b) {
    const int n = std::min(sizes[b % sizes.size()], kSignalLength - at);
    ProcessBlockData<Sample> block(2, 2, std::max(n, 1));
    block.data.numSamples = n;
    // Offline, so that a stall of the test machine never counts as a pause that resets the stages.
    block.data.processMode = kOffline;
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        block.In(c)[static_cast<size_t>(i)] = static_cast<Sample>(signal[static_cast<size_t>(c)][static_cast<size_t>(at + i)]);
    EXPECT_EQ(static_cast<IAudioProcessor*>(plug.get())->process(block.data), kResultOk);
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(c)][static_cast<size_t>(at + i)] = static_cast<double>(block.Out(c)[static_cast<size_t>(i)]);
    at += n;
  }
  return out;
}

template <typename Sample>
void ExpectSameOutput(int32 sampleSize) {
  const auto even = Render<Sample>({256}, sampleSize);
  const auto odd = Render<Sample>({5000, 1, 255, 0, 257, 4096, 3, 4097, 2049}, sampleSize);
  double peak = 0.0;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kSignalLength; ++i) {
      const double a = even[static_cast<size_t>(c)][static_cast<size_t>(i)];
      const double b = odd[static_cast<size_t>(c)][static_cast<size_t>(i)];
      ASSERT_TRUE(std::isfinite(b)) << "channel " << c << " sample " << i;
      ASSERT_NEAR(a, b, 1e-6) << "channel " << c << " sample " << i;
      peak = std::max(peak, std::fabs(a));
    }
  EXPECT_GT(peak, 0.1); // the comparison is not one of silence
}

TEST(BlockSizeInvariance, OddAndOversizedBlocksGiveTheSameOutputIn64Bit) { ExpectSameOutput<double>(kSample64); }

TEST(BlockSizeInvariance, OddAndOversizedBlocksGiveTheSameOutputIn32Bit) { ExpectSameOutput<float>(kSample32); }

} // namespace
