#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/LimiterChunkPasses.h"
#include "dsp/SimdLevel.h"

namespace elvarossine::dsp {
namespace {

const SimdLevel kLevels[] = {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The window maxima of the look-ahead must be the plain maximum of each window, for the
// windows of every rate and mode and every chunk length, on every instruction set.
TEST(LimiterChunkPassesTest, SlidingMaximaAreThePlainWindowMaxima)
{
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> dist(0.0f, 12.0f);
  for (const SimdLevel level : kLevels)
  {
    if (ForceSimdLevel(level) != level)
      continue;
    for (int window : {1, 2, 3, 7, 8, 13, 16, 17, 44, 45, 64, 89, 193, 225})
      for (int count : {1, 5, 8, 31, 63, 64})
      {
        std::vector<float> levels(count + window - 1);
        for (float& x : levels)
          x = rng() % 3 == 0 ? 0.0f : dist(rng); // runs of zeros as between peaks
        std::vector<float> line(levels.size() + 16, 0.0f);
        std::copy(levels.begin(), levels.end(), line.begin());
        std::vector<float> out(count, -1.0f);
        SlidingMaxima(line.data(), count, window, out.data());
        for (int j = 0; j < count; ++j)
          ASSERT_EQ(out[j], *std::max_element(levels.begin() + j, levels.begin() + j + window))
              << static_cast<int>(level) << " window " << window << " count " << count << " at " << j;
      }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

TEST(LimiterChunkPassesTest, InputConversionKeepsFiniteFloatsAndZeroesTheRest)
{
  const double kTable[][2] = {
      {0.5, 0.5},
      {-0.0, -0.0},
      {1.0 / 3.0, static_cast<float>(1.0 / 3.0)},
      {static_cast<double>(FLT_MAX), FLT_MAX},
      {-static_cast<double>(FLT_MAX), -FLT_MAX},
      {1e39, 0.0},
      {-1e300, 0.0},
      {std::numeric_limits<double>::infinity(), 0.0},
      {-std::numeric_limits<double>::infinity(), 0.0},
      {std::numeric_limits<double>::quiet_NaN(), 0.0},
      {1e-40, static_cast<float>(1e-40)}, // subnormal as a float
  };
  constexpr int kCases = static_cast<int>(std::size(kTable));
  for (const SimdLevel level : kLevels)
  {
    if (ForceSimdLevel(level) != level)
      continue;
    // Every case at every lane position, in runs long enough for whole vectors.
    for (int shift = 0; shift < 8; ++shift)
    {
      std::vector<double> in(40);
      for (int i = 0; i < 40; ++i)
        in[i] = kTable[(i + shift) % kCases][0];
      std::vector<float> out(40, 7.0f);
      ToFiniteFloats(in.data(), 40, out.data());
      for (int i = 0; i < 40; ++i)
      {
        const float expected = static_cast<float>(kTable[(i + shift) % kCases][1]);
        ASSERT_TRUE(std::memcmp(&out[i], &expected, sizeof expected) == 0 && ToFiniteFloat(in[i]) == out[i])
            << static_cast<int>(level) << " input " << in[i] << " gave " << out[i];
      }
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

// The output stage of a chunk: each frame as the frame-by-frame path computes it, warm-up
// frames unclipped, the dry copy only when asked for.
TEST(LimiterChunkPassesTest, OutputPassEqualsTheFrameByFrameFormula)
{
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> dist(-1.6f, 1.6f);
  std::uniform_real_distribution<float> gainDist(0.3f, 1.0f);
  constexpr float kClip = 0.89125f;
  for (const SimdLevel level : kLevels)
  {
    if (ForceSimdLevel(level) != level)
      continue;
    for (int count : {1, 7, 8, 9, 33, 64})
      for (int warmUp : {0, 3, 8, 64})
        for (bool withDry : {false, true})
          for (float ramp : {1.0f, 0.375f})
          {
            std::vector<float> delayed(count), gains(count), yLine(count, -9.0f);
            for (int j = 0; j < count; ++j)
            {
              delayed[j] = j % 5 == 0 ? -0.0f : dist(rng);
              gains[j] = j < warmUp ? 1.0f : gainDist(rng);
            }
            std::vector<double> out(count, -9.0), dry(count, -9.0);
            const float peak = LimiterOutputPass(delayed.data(), gains.data(), count, warmUp, ramp, kClip, out.data(),
                                                 withDry ? dry.data() : nullptr, yLine.data());
            float expectedPeak = 0.0f;
            for (int j = 0; j < count; ++j)
            {
              float y = delayed[j] * gains[j] * ramp;
              if (j >= warmUp && std::fabs(y) > kClip)
                y = std::copysign(kClip, y);
              expectedPeak = std::max(expectedPeak, std::fabs(y));
              ASSERT_TRUE(SameBits(out[j], static_cast<double>(y)) && yLine[j] == y)
                  << static_cast<int>(level) << " count " << count << " warm-up " << warmUp << " at " << j;
              ASSERT_TRUE(SameBits(dry[j], withDry ? static_cast<double>(delayed[j] * ramp) : -9.0)) << j;
            }
            EXPECT_EQ(peak, expectedPeak) << count << " " << warmUp;
          }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

} // namespace
} // namespace elvarossine::dsp
