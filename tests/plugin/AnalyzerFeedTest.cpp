#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "dsp/RealFft.h"
#include "dsp/SmootherEngine.h"
#include "plugin/AnalyzerBandTable.h"
#include "plugin/AnalyzerFeed.h"

using elvarossine::dsp::RealFft2048;
using elvarossine::dsp::SmootherEngine;
using elvarossine::dsp::SmootherSettings;
using namespace elvarossine::plugin;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> ScaledIdentity(float gain) {
  std::vector<float> kernel(512, 0.0f);
  kernel[511] = gain;
  return kernel;
}

class AnalyzerFeedTest : public ::testing::Test {
protected:
  AnalyzerFeedTest() { feed.SetBandTable(BuildAnalyzerBandTable(48000.0)); }

  std::vector<float> prominence = std::vector<float>(1025, 3.0f);
  AnalyzerFeed feed;
  RealFft2048 fft;
};

}  // namespace

TEST(AnalyzerBandTable, BandsAt48k) {
  const AnalyzerBandTable t = BuildAnalyzerBandTable(48000.0);
  EXPECT_EQ(t.lo[0], 1);
  EXPECT_EQ(t.hi[0], 1);
  EXPECT_EQ(t.hi[205], 867);  // half a band above 20 kHz, less one bin
  for (int i = 0; i < kReadingBandCount; ++i) {
    ASSERT_GE(t.lo[i], 1) << i;
    ASSERT_LE(t.lo[i], t.hi[i]) << i;
    ASSERT_LE(t.hi[i], 1024) << i;
    if (i > 0) {
      ASSERT_GE(t.lo[i], t.lo[i - 1]) << i;
    }
    // Once bands are wider than a bin, each holds its centre frequency.
    const double centreBin = 20.0 * std::pow(1000.0, i / 205.0) / (48000.0 / 2048.0);
    if (centreBin > 40.0) {
      ASSERT_LE(t.lo[i], std::lround(centreBin)) << i;
      ASSERT_GE(t.hi[i] + 1, std::lround(centreBin)) << i;
      // Neighbouring bands meet without gap or overlap.
      ASSERT_EQ(t.lo[i], t.hi[i - 1] + 1) << i;
    }
  }
  // At a low rate the top bands run into Nyquist.
  const AnalyzerBandTable low = BuildAnalyzerBandTable(22050.0);
  EXPECT_EQ(low.hi[205], 1024);
  EXPECT_EQ(low.lo[205], 1024);
  // A bad rate gives a table that still stays inside the spectrum.
  for (double rate : {0.0, -5.0, std::nan("")}) {
    const AnalyzerBandTable bad = BuildAnalyzerBandTable(rate);
    for (int i = 0; i < kReadingBandCount; ++i) {
      ASSERT_GE(bad.lo[i], 1);
      ASSERT_LE(bad.hi[i], 1024);
      ASSERT_LE(bad.lo[i], bad.hi[i]);
    }
  }
}

TEST_F(AnalyzerFeedTest, BeforeAnyCaptureEverythingReadsZero) {
  const SmootherAnalyzerReading r = feed.Read(fft);
  EXPECT_FALSE(r.active);
  EXPECT_EQ(r.maxReductionDb, 0.0f);
  for (int i = 0; i < kReadingBandCount; ++i) {
    EXPECT_EQ(r.bandLevelDb[i], 0.0f);
    EXPECT_EQ(r.bandReductionDb[i], 0.0f);
  }
}

TEST_F(AnalyzerFeedTest, EditorClosedOnlyMarksTheStageActive) {
  const auto kernel = ScaledIdentity(0.5f);
  feed.Capture(prominence.data(), kernel.data(), false, 1, false);
  const SmootherAnalyzerReading r = feed.Read(fft);
  EXPECT_TRUE(r.active);
  EXPECT_EQ(r.bandLevelDb[100], 0.0f);
  EXPECT_EQ(r.maxReductionDb, 0.0f);
}

TEST_F(AnalyzerFeedTest, FlatCutShowsInEveryBand) {
  const auto kernel = ScaledIdentity(0.5f);  // -6.02 dB at every frequency
  prominence[500] = 9.0f;
  feed.Capture(prominence.data(), kernel.data(), false, 1, true);
  const SmootherAnalyzerReading r = feed.Read(fft);
  ASSERT_TRUE(r.active);
  EXPECT_NEAR(r.maxReductionDb, 6.0206f, 1e-3);
  const AnalyzerBandTable& t = feed.GetBandTable();
  for (int i = 0; i < kReadingBandCount; ++i) {
    EXPECT_NEAR(r.bandReductionDb[i], 6.0206f, 1e-3) << i;
    const bool holds500 = t.lo[i] <= 500 && 500 <= t.hi[i];
    EXPECT_EQ(r.bandLevelDb[i], holds500 ? 9.0f : 3.0f) << i;
  }

  // A boosting kernel shows no cut.
  const auto boost = ScaledIdentity(2.0f);
  feed.Capture(prominence.data(), boost.data(), false, 2, true);
  const SmootherAnalyzerReading b = feed.Read(fft);
  EXPECT_EQ(b.maxReductionDb, 0.0f);
  EXPECT_EQ(b.bandReductionDb[50], 0.0f);
}

TEST_F(AnalyzerFeedTest, IdentityKernelStaleFrameAndStageOff) {
  const auto half = ScaledIdentity(0.5f);
  feed.Capture(prominence.data(), half.data(), false, 1, true);
  ASSERT_GT(feed.Read(fft).maxReductionDb, 6.0f);

  // The same detection count: nothing new is taken.
  std::vector<float> other(1025, -7.0f);
  feed.Capture(other.data(), half.data(), false, 1, true);
  EXPECT_EQ(feed.Read(fft).bandLevelDb[10], 3.0f);

  // The identity: no cut, the earlier designed kernel is not shown.
  feed.Capture(other.data(), half.data(), true, 2, true);
  SmootherAnalyzerReading r = feed.Read(fft);
  EXPECT_EQ(r.maxReductionDb, 0.0f);
  EXPECT_EQ(r.bandReductionDb[10], 0.0f);
  EXPECT_EQ(r.bandLevelDb[10], -7.0f);

  // A designed kernel, then the stage stops: band levels stay, cuts go.
  feed.Capture(prominence.data(), half.data(), false, 3, true);
  feed.SetActive(false);
  r = feed.Read(fft);
  EXPECT_FALSE(r.active);
  EXPECT_EQ(r.maxReductionDb, 0.0f);
  EXPECT_EQ(r.bandReductionDb[10], 0.0f);
  EXPECT_EQ(r.bandLevelDb[10], 3.0f);

  // A band without bins keeps -100.
  AnalyzerBandTable table = feed.GetBandTable();
  table.lo[7] = 9;
  table.hi[7] = 8;
  feed.SetBandTable(table);
  feed.Capture(prominence.data(), half.data(), false, 4, true);
  r = feed.Read(fft);
  EXPECT_EQ(r.bandLevelDb[7], -100.0f);
  EXPECT_EQ(r.bandReductionDb[7], 0.0f);
}

TEST_F(AnalyzerFeedTest, ReadingOfARealEngine) {
  // A tone in noise through the engine: the band holding the tone stands out,
  // and the cut there comes from the engine's own kernel.
  SmootherEngine engine;
  engine.SetSampleRate(48000.0);
  SmootherSettings s;
  s.depth = 1.0f;
  for (auto& node : s.nodes) node.on = false;
  s.nodes[0].on = true;
  s.nodes[0].freqHz = 1000.0f;
  s.nodes[0].thresholdDb = 0.0f;
  engine.ApplySettings(s);
  std::vector<double> l(256 * 180), r(256 * 180);
  unsigned seed = 1;
  for (std::size_t i = 0; i < l.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = (static_cast<double>(seed >> 8) / 16777216.0 - 0.5) * 0.02;
    l[i] = r[i] = noise + 0.3 * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(i) / 48000.0);
  }
  for (std::size_t pos = 0; pos < l.size(); pos += 256) {
    double* ch[2] = {l.data() + pos, r.data() + pos};
    engine.Process(ch, ch, 2, 256);
    feed.Capture(engine, true);
  }
  ASSERT_FALSE(engine.IsKernelIdentity());
  const SmootherAnalyzerReading reading = feed.Read(fft);
  const AnalyzerBandTable& t = feed.GetBandTable();
  std::size_t toneBand = 0;
  for (int i = 0; i < kReadingBandCount; ++i) {
    float expected = -100.0f;
    for (int k = t.lo[i]; k <= t.hi[i]; ++k) expected = std::max(expected, engine.GetProminence()[k]);
    ASSERT_EQ(reading.bandLevelDb[i], expected) << i;
    if (t.lo[i] <= 42 && 42 <= t.hi[i]) toneBand = i;
  }
  EXPECT_GT(reading.bandLevelDb[toneBand], 20.0f);
  EXPECT_GT(reading.bandReductionDb[toneBand], 6.0f);
  EXPECT_LT(reading.bandReductionDb[toneBand + 12], 0.5f);  // a third of an octave away
  EXPECT_GE(reading.maxReductionDb, reading.bandReductionDb[toneBand]);
}

// A reader running against a writer that captures as fast as it can must only
// ever see whole frames: band levels and kernel of one and the same capture.
TEST_F(AnalyzerFeedTest, ReaderNeverSeesAMixedFrame) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    std::vector<float> prom(1025);
    std::uint64_t n = 1;
    while (!stop.load(std::memory_order_relaxed)) {
      const float cutDb = static_cast<float>(n % 20 + 1);
      std::fill(prom.begin(), prom.end(), static_cast<float>(n % 1000));
      const auto kernel = ScaledIdentity(std::pow(10.0f, -cutDb / 20.0f));
      feed.Capture(prom.data(), kernel.data(), false, n, true);
      ++n;
    }
  });
  // Stops the writer also when an assertion below ends the test early.
  struct Joiner {
    std::atomic<bool>& stop;
    std::thread& thread;
    ~Joiner() {
      stop = true;
      thread.join();
    }
  } joiner{stop, writer};
  std::size_t readings = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (readings < 5000 && std::chrono::steady_clock::now() < deadline) {
    const SmootherAnalyzerReading r = feed.Read(fft);
    if (r.bandLevelDb[0] == 0.0f && r.maxReductionDb == 0.0f) continue;  // before the first
    ++readings;
    const float level = r.bandLevelDb[0];
    for (int b = 0; b < kReadingBandCount; ++b) {
      ASSERT_EQ(r.bandLevelDb[b], level) << "band " << b;
    }
    const float expectedCut = static_cast<float>(static_cast<std::uint64_t>(level) % 20 + 1);
    ASSERT_NEAR(r.maxReductionDb, expectedCut, 1e-3) << "level " << level;
    ASSERT_NEAR(r.bandReductionDb[100], expectedCut, 1e-3);
  }
  EXPECT_EQ(readings, 5000u);
}
