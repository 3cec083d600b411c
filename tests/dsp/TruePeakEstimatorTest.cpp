#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/TruePeakEstimator.h"

namespace elvarossine::dsp {
namespace {

class TruePeakEstimatorTest : public ::testing::Test
{
protected:
  void SetUp() override { DesignTruePeakFilters(mFilters); }

  // Pushes a sine of frequency `cycles` (per sample) and returns the largest estimate once
  // the history is full, over `spans` successive samples.
  float PeakOfSine(double cycles, double phase, int spans)
  {
    PeakHistory history;
    float state = 0.0f;
    float peak = 0.0f;
    for (int n = 0; n < PeakHistory::kLength + spans; ++n)
    {
      history.Push(static_cast<float>(std::sin(2.0 * std::numbers::pi * cycles * n + phase)));
      const float estimate = EstimateTruePeak(mFilters, &history, 1, &state);
      // Estimates up to n == kLength are made, because they carry the state forward, but not
      // counted: a window not yet full of the sine would show its onset instead of its steady
      // peak.
      if (n > PeakHistory::kLength)
        peak = std::max(peak, estimate);
    }
    return peak;
  }

  float mFilters[kTruePeakPhases][kTruePeakTaps]{};
};

TEST_F(TruePeakEstimatorTest, FiltersSumToOneAndMirrorEachOther)
{
  for (int j = 0; j < kTruePeakPhases; ++j)
  {
    // A sum of one is a gain of one at 0 Hz, so a constant signal keeps its level at any phase.
    double sum = 0.0;
    for (float c : mFilters[j])
      sum += c;
    EXPECT_NEAR(sum, 1.0, 1e-6) << "phase " << j;
  }
  for (int k = 0; k < kTruePeakTaps; ++k)
  {
    // Phase 2 is phase 0 read backwards, and phase 1 reads the same both ways, which centres it
    // midway between two samples. A change to one outer filter therefore has to be mirrored in the
    // other.
    EXPECT_NEAR(mFilters[2][k], mFilters[0][kTruePeakTaps - 1 - k], 1e-6) << k;
    EXPECT_NEAR(mFilters[1][k], mFilters[1][kTruePeakTaps - 1 - k], 1e-6) << k;
  }
}

TEST_F(TruePeakEstimatorTest, FilterGainStaysFlatUpToFourTenthsOfTheRate)
{
  for (int j = 0; j < kTruePeakPhases; ++j)
  {
    // The extra 1e-9 keeps 0.4 itself in the sweep, whatever rounding the 80 additions of 0.005
    // build up.
    for (double f = 0.0; f <= 0.4 + 1e-9; f += 0.005)
    {
      std::complex<double> response = 0.0;
      // The exponent uses the age of the sample: the last tap meets the newest sample with no
      // delay, tap 0 the oldest.
      for (int k = 0; k < kTruePeakTaps; ++k)
        response += static_cast<double>(mFilters[j][k]) *
                    std::polar(1.0, -2.0 * std::numbers::pi * f * (kTruePeakTaps - 1 - k));
      EXPECT_NEAR(std::abs(response), 1.0, 0.00065) << "phase " << j << " at " << f;
    }
  }
}

TEST_F(TruePeakEstimatorTest, QuarterRateSineBetweenItsSamplesReachesItsCrest)
{
  // Sampled 45 degrees from the crests: every sample is 0.7071, the half-sample points hit 1.
  EXPECT_GE(PeakOfSine(0.25, std::numbers::pi / 4.0, 16), 0.99999f);
}

TEST_F(TruePeakEstimatorTest, SinesUpToThreeTenthsOfTheRateReadTheirAmplitudeAtAnyPhase)
{
  for (double cycles : {0.1, 0.15, 0.2, 0.25, 0.3})
    for (double phase : {0.0, 0.3, 0.785398, 1.2, 2.0, 2.9})
      EXPECT_NEAR(PeakOfSine(cycles, phase, 200), 1.0f, 0.0006f) << cycles << " " << phase;
  // Near the band edge the quarter-sample grid and its parabolas fall a little short.
  float lowest = 1.0f;
  // At 0.4 cycles per sample the sine repeats every five samples, so one run meets only five
  // positions within the cycle however long it lasts. Stepping the start phase is what finds the
  // worst position.
  for (double phase = 0.0; phase < 2.0 * std::numbers::pi; phase += 0.05)
    lowest = std::min(lowest, PeakOfSine(0.4, phase, 200));
  EXPECT_NEAR(lowest, 0.996f, 0.001f);
}

TEST_F(TruePeakEstimatorTest, ConstantAndClearedHistories)
{
  struct Case
  {
    const char* name;
    float value;
    float expected;
  };
  for (const Case& c : {Case{"cleared", 0.0f, 0.0f}, Case{"constant one", 1.0f, 1.0f},
                        Case{"constant minus one", -1.0f, 1.0f}})
  {
    PeakHistory history;
    // The state starts at the constant itself, as if the signal had been steady before. The case
    // of minus one shows that the estimate is a magnitude.
    float state = c.value;
    for (int n = 0; n < PeakHistory::kLength; ++n)
      history.Push(c.value);
    EXPECT_NEAR(EstimateTruePeak(mFilters, &history, 1, &state), c.expected, 1e-6f) << c.name;
  }
}

TEST_F(TruePeakEstimatorTest, TakesTheLargestChannelAndReturnsZeroForNone)
{
  PeakHistory histories[2];
  float states[2] = {0.25f, -0.5f};
  for (int n = 0; n < PeakHistory::kLength; ++n)
  {
    histories[0].Push(0.25f);
    histories[1].Push(-0.5f);
  }
  // Zero channels must give exactly zero even though the states are not zero. With two channels
  // the magnitude of -0.5 wins, and with one the second history is ignored.
  EXPECT_EQ(EstimateTruePeak(mFilters, histories, 0, states), 0.0f);
  EXPECT_NEAR(EstimateTruePeak(mFilters, histories, 2, states), 0.5f, 1e-6f);
  EXPECT_NEAR(EstimateTruePeak(mFilters, histories, 1, states), 0.25f, 1e-6f);
}

TEST_F(TruePeakEstimatorTest, HistoryWindowIsInTimeOrderAfterWrapping)
{
  PeakHistory history;
  // 45 pushes overrun the history, so its write position has wrapped. The window must still read
  // oldest first: 14 at index 0, up to 45 at index 31.
  for (int n = 1; n <= 45; ++n)
    history.Push(static_cast<float>(n));
  const float* w = history.Window();
  for (int k = 0; k < PeakHistory::kLength; ++k)
    EXPECT_EQ(w[k], static_cast<float>(45 - 31 + k)) << k;
}

// A chunk that sets the history from its latest samples at once must leave exactly the state
// that pushing them one by one leaves, wherever the position stands and however many it skips.
TEST_F(TruePeakEstimatorTest, HistorySetAfterManyPushesEqualsPushingOneByOne)
{
  for (int before : {0, 1, 17, 31, 32, 45})
    for (int pushes : {1, 2, 30, 31, 32, 33, 64})
    {
      PeakHistory pushed, set;
      std::vector<float> all;
      for (int n = 0; n < before + pushes; ++n)
        all.push_back(static_cast<float>(n + 1));
      for (int n = 0; n < before; ++n)
      {
        pushed.Push(all[n]);
        set.Push(all[n]);
      }
      for (int n = before; n < before + pushes; ++n)
        pushed.Push(all[n]);
      // The 32 latest samples, zeros for those before the first push.
      std::vector<float> latest(PeakHistory::kLength, 0.0f);
      for (int k = 0; k < PeakHistory::kLength; ++k)
      {
        const int n = before + pushes - PeakHistory::kLength + k;
        latest[k] = n >= 0 ? all[n] : 0.0f;
      }
      set.PushedTo(latest.data(), pushes);
      EXPECT_EQ(set.mPos, pushed.mPos) << before << " " << pushes;
      for (int i = 0; i < 2 * PeakHistory::kLength; ++i)
        ASSERT_EQ(set.mSamples[i], pushed.mSamples[i]) << before << " " << pushes << " at " << i;
    }
}

} // namespace
} // namespace elvarossine::dsp

#include "dsp/SimdLevel.h"
#include "dsp/TruePeakBlockEstimate.h"

namespace elvarossine::dsp {
namespace {

// The block estimate (frames side by side where the processor allows) must give exactly what
// the frame-by-frame estimate gives, states included, for any block length and with every
// instruction set: otherwise the limiter's output would depend on the block size and the machine.
TEST(TruePeakBlockEstimateTest, MatchesTheFrameByFrameEstimateBitForBit)
{
  float filters[kTruePeakPhases][kTruePeakTaps];
  DesignTruePeakFilters(filters);
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512})
  {
    if (ForceSimdLevel(level) != level)
      continue;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int channels : {1, 2})
    {
      for (int frames : {0, 1, 3, 4, 5, 7, 8, 9, 12, 16, 31, 64})
      {
        std::vector<float> lines[2];
        for (auto& line : lines)
        {
          line.resize(PeakHistory::kLength - 1 + frames);
          for (std::size_t i = 0; i < line.size(); ++i)
            line[i] = (i % 13 < 6) ? dist(rng) : 0.9f * std::sin(0.7f * static_cast<float>(i));
        }
        float blockStates[2] = {0.3f, -0.2f};
        float frameStates[2] = {0.3f, -0.2f};
        const float* starts[2] = {lines[0].data(), lines[1].data()};
        std::vector<float> block(std::max(frames, 1), -1.0f);
        EstimateTruePeaksOfLines(filters, starts, channels, frames, blockStates, block.data());
        for (int j = 0; j < frames; ++j)
        {
          const float* windows[2] = {lines[0].data() + j, lines[1].data() + j};
          const float expected = EstimateTruePeakOfWindows(filters, windows, channels, frameStates);
          ASSERT_EQ(block[j], expected) << static_cast<int>(level) << " " << channels << " " << frames << " " << j;
        }
        for (int c = 0; c < channels; ++c)
          EXPECT_EQ(blockStates[c], frameStates[c]) << static_cast<int>(level) << " " << channels << " " << frames;
      }
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

} // namespace
} // namespace elvarossine::dsp
