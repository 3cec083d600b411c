/*
 * Checks the FIR run functions for exact equality with a plain loop over kFirTaps products. Output
 * j is the dot product of a kernel with the window starting at sample j; the pair form applies two
 * kernels to one window, and each form is tested together with its baseline variant.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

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
