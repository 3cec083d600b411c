#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/BinSmoothing.h"
#include "dsp/SimdLevel.h"

namespace elvarossine::dsp {
namespace {

const SimdLevel kLevels[] = {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512};
constexpr long kBins = static_cast<long>(kSmoothingBins);

// The smoothing as written: one bin at a time, ascending j, then the division.
std::vector<float> PlainSmoothing(const std::vector<float>& a, const std::vector<std::int32_t>& halfWidth) {
  std::vector<float> out(kSmoothingBins);
  for (long k = 0; k < kBins; ++k) {
    const long w = halfWidth[k];
    float sum = 0.0f;
    for (long j = -w; j <= w; ++j) {
      sum += static_cast<float>(w + 1 - std::labs(j)) * a[std::clamp(k + j, 0L, kBins - 1)];
    }
    out[k] = sum / static_cast<float>((w + 1) * (w + 1));
  }
  return out;
}

struct WidthCase {
  const char* name;
  std::vector<std::int32_t> halfWidth;
};

// Runs of the given widths and lengths, the last one filling the rest of the grid.
std::vector<std::int32_t> Runs(const std::vector<std::pair<std::int32_t, int>>& runs) {
  std::vector<std::int32_t> widths;
  for (const auto& [w, length] : runs) {
    widths.insert(widths.end(), static_cast<std::size_t>(length), w);
  }
  widths.resize(kSmoothingBins, runs.back().first);
  return widths;
}

std::vector<WidthCase> WidthCases() {
  std::vector<WidthCase> cases = {
      {"all 2", Runs({{2, 1}})},
      {"all 4", Runs({{4, 1}})},
      {"as at 48 kHz", Runs({{2, 81}, {3, 21}, {4, 1}})},
      // Runs shorter than, equal to and one longer than a vector group, also where
      // they touch the clamped ends.
      {"short runs", Runs({{4, 3}, {2, 7}, {3, 8}, {4, 9}, {2, 16}, {3, 17}, {4, 1000}, {2, 7}, {3, 1}})},
      {"widths outside 2 ... 4", Runs({{0, 5}, {1, 12}, {5, 30}, {2, 40}, {6, 900}, {4, 1}})},
      {"ends cut off a group", Runs({{4, 10}, {3, 1005}, {4, 1}})},
  };
  std::mt19937 rng(7);
  std::vector<std::int32_t> random;
  while (random.size() < kSmoothingBins) {
    random.insert(random.end(), 1 + rng() % 24, static_cast<std::int32_t>(2 + rng() % 3));
  }
  random.resize(kSmoothingBins);
  cases.push_back({"random runs", random});
  return cases;
}

// Whatever the layout of the runs, every bin must get the plain sum's bits, on every
// instruction set: also signed zeros (which the first addition to 0 turns positive),
// infinities and NaN.
TEST(BinSmoothingTest, RunsGiveThePlainSumsBitForBit) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> dist(-3.0f, 40.0f);
  std::vector<float> a(kSmoothingBins);
  for (float& x : a) {
    x = dist(rng);
  }
  a[0] = -0.0f;
  a[1] = -0.0f;
  a[2] = -0.0f;
  a[300] = std::numeric_limits<float>::infinity();
  a[600] = std::numeric_limits<float>::quiet_NaN();
  a[1024] = -0.0f;
  a[1023] = -0.0f;
  a[1022] = -0.0f;
  for (const WidthCase& widthCase : WidthCases()) {
    SmoothingRuns runs;
    BuildSmoothingRuns(widthCase.halfWidth.data(), runs);
    const std::vector<float> want = PlainSmoothing(a, widthCase.halfWidth);
    for (const SimdLevel level : kLevels) {
      if (ForceSimdLevel(level) != level) {
        continue;
      }
      std::vector<float> out(kSmoothingBins, 1234.0f);
      SmoothAcrossBins(a.data(), runs, out.data());
      for (long k = 0; k < kBins; ++k) {
        ASSERT_EQ(std::memcmp(&out[k], &want[k], sizeof(float)), 0)
            << widthCase.name << ", level " << static_cast<int>(level) << ", bin " << k << ": " << out[k]
            << " against " << want[k];
      }
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

// The runs tile the grid in order, each holding one width.
TEST(BinSmoothingTest, RunsTileTheGrid) {
  for (const WidthCase& widthCase : WidthCases()) {
    SmoothingRuns runs;
    BuildSmoothingRuns(widthCase.halfWidth.data(), runs);
    ASSERT_GT(runs.count, 0u) << widthCase.name;
    std::int32_t next = 0;
    for (std::size_t r = 0; r < runs.count; ++r) {
      const SmoothingRun& run = runs.runs[r];
      EXPECT_EQ(run.begin, next) << widthCase.name;
      EXPECT_LT(run.begin, run.end) << widthCase.name;
      for (std::int32_t k = run.begin; k < run.end; ++k) {
        EXPECT_EQ(widthCase.halfWidth[k], run.halfWidth) << widthCase.name << ", bin " << k;
      }
      if (r > 0) {
        EXPECT_NE(runs.runs[r - 1].halfWidth, run.halfWidth) << widthCase.name;
      }
      next = run.end;
    }
    EXPECT_EQ(next, kBins) << widthCase.name;
  }
}

}  // namespace
}  // namespace elvarossine::dsp
