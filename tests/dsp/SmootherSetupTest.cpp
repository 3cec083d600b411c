/*
 * Checks the tables that the engine derives from its sample rate and settings, without sending any
 * audio through it. Each test prepares an engine, reads the sensitivity curve, neighbour ranges,
 * smoothing coefficients or node maps through getters, and compares them with known values or with
 * a second engine. Several tests apply new settings to an engine already in use, so they also
 * check that the tables are rebuilt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "dsp/SmootherEngine.h"
#include "tests/dsp/SmootherTestSignals.h"

using elvarossine::dsp::SmootherEngine;
using elvarossine::dsp::SmootherSettings;

namespace {

std::unique_ptr<SmootherEngine> Prepared(double rate, const SmootherSettings& s = {}) {
  return smoother_test::MakeEngine(s, rate);
}

}  // namespace

TEST(SmootherSetup, SensitivityCurveAtKnownFrequencies) {
  struct Case {
    double binHz;  // frequency of bin 1
    std::size_t bin;
    float expected;
  };
  // The sample rate is chosen so that the bin lands on the frequency.
  const Case cases[] = {
      {10.0, 10, 0.0f},      {10.0, 5, 0.0f},       {141.42, 1, 0.1816f}, {10.0, 20, 0.3633f},
      {10.0, 100, 0.3086f},  {10.0, 150, 0.5844f},  {10.0, 200, 0.78f},   {10.0, 500, 0.7148f},
      {10.0, 800, 0.5977f},  {20.0, 1000, 0.5977f},
  };
  for (const Case& c : cases) {
    // Bins are rate / 2048 apart, so this rate puts bin 1 at binHz. With binHz 10 the rate is
    // 20480 Hz and bin 100 lies at 1000 Hz; the 20 kHz case needs binHz 20, since 20480 Hz only
    // reaches up to 10240 Hz.
    auto engine = Prepared(c.binHz * 2048.0);
    EXPECT_NEAR(engine->GetCurve()[c.bin], c.expected, 2e-4)
        << c.bin * c.binHz << " Hz";
  }
}

TEST(SmootherSetup, NeighbourRangesAt48kDefaultDetail) {
  auto engine = Prepared(48000.0);
  const auto& r = engine->GetLongRanges();
  struct Case {
    std::size_t bin;
    std::uint64_t lb, le, rb, re;
  };
  // Ends are exclusive, and equal begin and end mean an empty side. Bin 100 has neighbours 82 to
  // 93 on the left and 107 to 122 on the right. Bin 0 has none, and bin 1024 has none on its
  // right, as 1025 is one past the last bin.
  const Case cases[] = {
      {0, 1, 1, 1, 1},         {1, 1, 1, 8, 10},         {10, 2, 4, 17, 19},
      {100, 82, 94, 107, 123}, {1024, 839, 976, 1025, 1025},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.leftBegin[c.bin], c.lb) << c.bin;
    EXPECT_EQ(r.leftEnd[c.bin], c.le) << c.bin;
    EXPECT_EQ(r.rightBegin[c.bin], c.rb) << c.bin;
    EXPECT_EQ(r.rightEnd[c.bin], c.re) << c.bin;
  }
  // The short grid: each side keeps at least two bins unless it meets an edge,
  // and the excluded core spans at least two bins either side.
  const auto& s = engine->GetShortRanges();
  EXPECT_EQ(s.leftBegin[0], 1u);
  EXPECT_EQ(s.rightEnd[0], 1u);
  for (std::size_t j = 1; j < 257; ++j) {
    // For j = 10 the left side ends at 8 or earlier, exclusive, and the right side starts at 13 or
    // later, so bins 8 to 12 belong to neither.
    EXPECT_LE(s.leftEnd[j], std::max<std::uint64_t>(1, j - 2)) << j;
    EXPECT_GE(s.rightBegin[j], std::min<std::uint64_t>(257, j + 3)) << j;
    EXPECT_LE(s.rightEnd[j], 257u);
    EXPECT_GE(s.leftBegin[j], 1u);
  }
}

// A coefficient is 1 - exp(-hop / time), with a hop of 128 samples, about 2.67 ms at 48 kHz. Read
// that way, the release value at bin 0 means about 180 ms and the one at bin 100 about 55 ms, so
// higher bins react faster.
TEST(SmootherSetup, AttackAndReleaseCoefficients) {
  auto engine = Prepared(48000.0);
  EXPECT_NEAR(engine->GetAttackCoef()[0], 0.019646f, 2e-6);
  EXPECT_NEAR(engine->GetReleaseCoef()[0], 0.014706f, 2e-6);
  EXPECT_NEAR(engine->GetAttackCoef()[100], 0.061453f, 2e-6);
  EXPECT_NEAR(engine->GetReleaseCoef()[100], 0.047706f, 2e-6);
}

TEST(SmootherSetup, NodeMaps) {
  SmootherSettings allOff;
  for (auto& n : allOff.nodes) {
    n.on = false;
  }
  auto engine = Prepared(48000.0, allOff);
  for (std::size_t k = 0; k < 1025; ++k) {
    ASSERT_EQ(engine->GetThresholdMap()[k], 12.0f) << k;
    ASSERT_EQ(engine->GetDepthMap()[k], 0.0f) << k;
  }

  SmootherSettings one = smoother_test::OneNodeSettings(1500.0f, 1.0f);
  one.nodes[0].depth = 0.7f;
  engine->ApplySettings(one);
  // 1500 Hz is exactly bin 64 at 48 kHz (1500 * 2048 / 48000), so the node's own threshold and
  // depth show there undiluted. Bin 32 is 750 Hz.
  EXPECT_NEAR(engine->GetThresholdMap()[64], 0.0f, 1e-5);
  EXPECT_NEAR(engine->GetDepthMap()[64], 0.7f, 1e-6);
  EXPECT_GT(engine->GetThresholdMap()[32], 6.0f);  // an octave away the pull has faded

  SmootherSettings two = one;
  two.nodes[3] = two.nodes[0];
  engine->ApplySettings(two);
  // Two equal nodes pull lower than one, but the map stops at exactly -6, the lower limit that the
  // out-of-range test checks on every bin.
  EXPECT_EQ(engine->GetThresholdMap()[64], -6.0f);
}

TEST(SmootherSetup, NonFiniteAndOutOfRangeSettings) {
  auto engine = Prepared(48000.0);
  SmootherSettings s;
  s.depth = std::numeric_limits<float>::quiet_NaN();
  s.detail = std::numeric_limits<float>::infinity();
  s.attackMs = -std::numeric_limits<float>::infinity();
  s.nodes[2].freqHz = std::numeric_limits<float>::quiet_NaN();
  s.nodes[2].q = std::numeric_limits<float>::infinity();
  engine->ApplySettings(s);
  const SmootherSettings defaults;
  // Non-finite values fall back to the field's default and are not clamped to the nearest limit:
  // an infinite detail gives 0.6, not the top of its range.
  EXPECT_EQ(engine->GetSettings().depth, 0.0f);
  EXPECT_EQ(engine->GetSettings().detail, 0.6f);
  EXPECT_EQ(engine->GetSettings().attackMs, defaults.attackMs);
  EXPECT_EQ(engine->GetSettings().nodes[2].freqHz, 800.0f);
  EXPECT_EQ(engine->GetSettings().nodes[2].q, 1.0f);

  SmootherSettings wild;
  wild.depth = 7.0f;
  wild.detail = -3.0f;
  wild.attackMs = -10.0f;   // counts as 0.1 ms
  wild.releaseMs = 0.0f;    // counts as 1 ms
  wild.nodes[0].q = 0.0f;   // counts as 0.05
  wild.nodes[0].freqHz = -100.0f;
  wild.nodes[0].thresholdDb = -40.0f;
  wild.nodes[0].depth = 9.0f;
  engine->ApplySettings(wild);
  EXPECT_EQ(engine->GetSettings().depth, 1.0f);
  EXPECT_EQ(engine->GetSettings().detail, 0.0f);
  // The time limits are checked through the coefficients. At bin 0 the time is three times the
  // setting, so 0.1 ms gives 1 - exp(-8.89), about 0.99986, and the 1 ms release below gives 1 -
  // exp(-0.889), about 0.589.
  const float expectAttack = 1.0f - std::exp((-128.0f / 48000.0f) / (0.1f * 0.001f * 3.0f));
  EXPECT_FLOAT_EQ(engine->GetAttackCoef()[0], expectAttack);
  const float expectRelease = 1.0f - std::exp((-128.0f / 48000.0f) / (1.0f * 0.001f * 3.0f));
  EXPECT_FLOAT_EQ(engine->GetReleaseCoef()[0], expectRelease);
  for (std::size_t k = 0; k < 1025; ++k) {
    ASSERT_TRUE(std::isfinite(engine->GetThresholdMap()[k]));
    ASSERT_GE(engine->GetThresholdMap()[k], -6.0f);
    ASSERT_GE(engine->GetDepthMap()[k], 0.0f);
    ASSERT_LE(engine->GetDepthMap()[k], 1.0f);
  }
}

TEST(SmootherSetup, BadSampleRatesCountAs48k) {
  auto reference = Prepared(48000.0);
  // 1e300 is finite as a double but beyond the range of a float, so a plain finiteness check on
  // the double would let it through.
  for (double rate : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), 1e300}) {
    auto engine = Prepared(rate);
    EXPECT_EQ(engine->GetSampleRate(), 48000.0f) << rate;
    for (std::size_t k = 0; k < 1025; k += 7) {
      ASSERT_EQ(engine->GetAttackCoef()[k], reference->GetAttackCoef()[k]) << rate;
      ASSERT_EQ(engine->GetCurve()[k], reference->GetCurve()[k]) << rate;
    }
    EXPECT_EQ(engine->GetLongRanges().rightEnd, reference->GetLongRanges().rightEnd);
  }
}

TEST(SmootherSetup, NewSampleRateRebuildsWithUnchangedSettings) {
  const SmootherSettings s = smoother_test::OneNodeSettings(1500.0f, 1.0f);
  auto engine = Prepared(48000.0, s);
  const float at48k = engine->GetAttackCoef()[100];
  // The settings applied next equal the current ones, so an engine that skips unchanged settings
  // must still notice the new rate.
  engine->SetSampleRate(96000.0);
  engine->ApplySettings(s);
  EXPECT_NE(engine->GetAttackCoef()[100], at48k);
  EXPECT_NEAR(engine->GetThresholdMap()[32], 0.0f, 1e-5);  // 1500 Hz is bin 32 at 96 kHz
}
