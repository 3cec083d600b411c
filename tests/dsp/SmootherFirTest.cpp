#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "dsp/SimdLevel.h"
#include "dsp/SmootherFir.h"

using namespace elvarossine::dsp;

namespace {

float ScalarSum(const float* window, const float* kernel) {
  float sum = 0.0f;
  // Float addition is not associative, so the ascending order is part of the expected result.
  for (std::size_t m = 0; m < kFirTaps; ++m) {
    sum += window[m] * kernel[m];
  }
  return sum;
}

std::vector<float> Random(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> dist(0.0f, 1.0f);
  std::vector<float> v(n);
  for (auto& x : v) x = dist(rng);
  return v;
}

}  // namespace

// Every run length (the vector groups, their remainders and single samples)
// gives exactly the plain ascending float sum, on the dispatched and on the
// baseline instruction set.
TEST(SmootherFir, EveryRunLengthMatchesThePlainSum) {
  // The last output of the longest run starts at sample 299 and needs kFirTaps samples from there;
  // kFirOverread adds room behind them.
  const auto window = Random(300 + kFirTaps + kFirOverread, 1);
  const auto a = Random(kFirTaps, 2);
  const auto b = Random(kFirTaps, 3);
  // Several lengths sit just below, at and above a multiple of 16, such as 127, 128 and 129.
  for (std::size_t count : {1, 2, 7, 15, 16, 17, 31, 33, 63, 64, 95, 96, 100, 127, 128, 129, 200, 256, 300}) {
    std::vector<float> outA(count), outB(count), baseA(count), baseB(count), single(count), baseSingle(count);
    FirRunPair(window.data(), a.data(), b.data(), outA.data(), outB.data(), count);
    FirRunPairBaseline(window.data(), a.data(), b.data(), baseA.data(), baseB.data(), count);
    FirRun(window.data(), a.data(), single.data(), count);
    FirRunBaseline(window.data(), a.data(), baseSingle.data(), count);
    for (std::size_t j = 0; j < count; ++j) {
      const float wantA = ScalarSum(window.data() + j, a.data());
      const float wantB = ScalarSum(window.data() + j, b.data());
      ASSERT_EQ(outA[j], wantA) << count << " " << j;
      ASSERT_EQ(outB[j], wantB) << count << " " << j;
      ASSERT_EQ(baseA[j], wantA) << count << " " << j;
      ASSERT_EQ(baseB[j], wantB) << count << " " << j;
      ASSERT_EQ(single[j], wantA) << count << " " << j;
      ASSERT_EQ(baseSingle[j], wantA) << count << " " << j;
    }
  }
}

namespace {

// Equal bits, or both NaN (which NaN a sum of two NaNs keeps is the compiler's choice even in
// the plain loop).
bool SameFloat(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

struct WindowCase {
  std::string name;
  std::vector<float> window;
};

// A run of up to 300 outputs reads 300 + 511 samples, and the vector tail up to 16 more.
std::vector<WindowCase> WindowCases() {
  const std::size_t n = 300 + kFirTaps + kFirOverread;
  std::vector<WindowCase> cases;
  cases.push_back({"random", Random(n, 4)});
  // Negative zeros give -0 products, and -0 + -0 stays -0 while -0 + +0 is +0; subnormal
  // products flush nowhere.
  WindowCase zeros{"signed zeros and subnormals", Random(n, 5)};
  for (std::size_t i = 0; i < n; ++i) {
    if (i % 3 == 0) zeros.window[i] = -0.0f;
    if (i % 7 == 1) zeros.window[i] = 0.0f;
    if (i % 11 == 2) zeros.window[i] = std::numeric_limits<float>::denorm_min() * static_cast<float>(i);
  }
  cases.push_back(zeros);
  // The outputs that reach these samples turn infinite or NaN, the earlier ones stay finite.
  WindowCase special{"an infinity and a NaN", Random(n, 6)};
  special.window[kFirTaps + 150] = std::numeric_limits<float>::infinity();
  special.window[kFirTaps + 240] = std::numeric_limits<float>::quiet_NaN();
  cases.push_back(special);
  return cases;
}

}  // namespace

// Every instruction set, over runs that split into passes of every size with and without a
// partial last vector, gives the plain ascending sum bit for bit and writes no output past
// the run.
TEST(SmootherFir, EveryLevelGivesThePlainSumAndWritesOnlyTheRun) {
  const SimdLevel levels[] = {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512};
  std::vector<float> a = Random(kFirTaps, 7);
  std::vector<float> b = Random(kFirTaps, 8);
  a[3] = -0.0f;
  b[500] = 0.0f;
  constexpr float kUntouched = 1234.5f;
  constexpr std::size_t kGuard = 64;
  for (const WindowCase& windowCase : WindowCases()) {
    const float* window = windowCase.window.data();
    for (const SimdLevel level : levels) {
      if (ForceSimdLevel(level) != level) {
        continue;
      }
      for (std::size_t count : {1, 3, 8, 9, 24, 31, 33, 40, 47, 48, 49, 56, 64, 65, 88, 95, 127, 128, 200, 300}) {
        std::vector<float> outA(count + kGuard, kUntouched), outB(count + kGuard, kUntouched);
        std::vector<float> single(count + kGuard, kUntouched);
        FirRunPair(window, a.data(), b.data(), outA.data(), outB.data(), count);
        FirRun(window, b.data(), single.data(), count);
        const std::string where = windowCase.name + ", level " + std::to_string(static_cast<int>(level)) +
                                  ", " + std::to_string(count) + " outputs, output ";
        for (std::size_t j = 0; j < count; ++j) {
          const float wantA = ScalarSum(window + j, a.data());
          const float wantB = ScalarSum(window + j, b.data());
          ASSERT_TRUE(SameFloat(outA[j], wantA)) << where << j << ": " << outA[j] << " against " << wantA;
          ASSERT_TRUE(SameFloat(outB[j], wantB)) << where << j << ": " << outB[j] << " against " << wantB;
          ASSERT_TRUE(SameFloat(single[j], wantB)) << where << j << ": " << single[j] << " against " << wantB;
        }
        for (std::size_t j = count; j < count + kGuard; ++j) {
          ASSERT_EQ(outA[j], kUntouched) << where << j;
          ASSERT_EQ(outB[j], kUntouched) << where << j;
          ASSERT_EQ(single[j], kUntouched) << where << j;
        }
      }
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}
