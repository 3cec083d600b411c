#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "dsp/RealFft.h"

using elvarossine::dsp::RealFft2048;
using elvarossine::dsp::RealFft512;

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Direct DFT in double precision: the reference the fast transforms must match.
std::vector<std::complex<double>> DirectDft(const std::vector<float>& x) {
  const std::size_t n = x.size();
  std::vector<std::complex<double>> out(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    std::complex<double> sum = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
      const double phase = -kTwoPi * static_cast<double>((k * t) % n) / static_cast<double>(n);
      sum += static_cast<double>(x[t]) * std::complex<double>(std::cos(phase), std::sin(phase));
    }
    out[k] = sum;
  }
  return out;
}

std::vector<float> Noise(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> x(n);
  for (auto& v : x) {
    v = dist(rng);
  }
  return x;
}

template <typename Fft>
void ExpectMatchesDirectDft(Fft& fft, const std::vector<float>& x, double tolerance) {
  const std::size_t bins = x.size() / 2 + 1;
  std::vector<float> re(bins, 99.0f);
  std::vector<float> im(bins, 99.0f);
  fft.Forward(x.data(), re.data(), im.data());
  const auto ref = DirectDft(x);
  for (std::size_t k = 0; k < bins; ++k) {
    ASSERT_NEAR(re[k], ref[k].real(), tolerance) << "bin " << k;
    ASSERT_NEAR(im[k], ref[k].imag(), tolerance) << "bin " << k;
  }
  EXPECT_EQ(im[0], 0.0f);
  EXPECT_EQ(im[bins - 1], 0.0f);
}

}  // namespace

TEST(RealFft, ForwardMatchesDirectDftOnNoise) {
  RealFft2048 fft2048;
  ExpectMatchesDirectDft(fft2048, Noise(2048, 1), 2e-3);
  RealFft512 fft512;
  ExpectMatchesDirectDft(fft512, Noise(512, 2), 5e-4);
}

TEST(RealFft, ForwardOfImpulseAndConstant) {
  RealFft2048 fft;
  std::vector<float> x(2048, 0.0f);
  x[0] = 1.0f;
  std::vector<float> re(1025), im(1025);
  fft.Forward(x.data(), re.data(), im.data());
  for (std::size_t k = 0; k < 1025; ++k) {
    ASSERT_NEAR(re[k], 1.0f, 1e-6) << k;
    ASSERT_NEAR(im[k], 0.0f, 1e-6) << k;
  }
  std::fill(x.begin(), x.end(), 0.25f);
  fft.Forward(x.data(), re.data(), im.data());
  EXPECT_NEAR(re[0], 2048 * 0.25f, 1e-3);
  for (std::size_t k = 1; k < 1025; ++k) {
    ASSERT_NEAR(re[k], 0.0f, 1e-4) << k;
    ASSERT_NEAR(im[k], 0.0f, 1e-4) << k;
  }
}

TEST(RealFft, ForwardOfCosineHitsOneBin) {
  for (std::size_t n : {std::size_t{512}, std::size_t{2048}}) {
    std::vector<float> x(n);
    for (std::size_t t = 0; t < n; ++t) {
      x[t] = static_cast<float>(std::cos(kTwoPi * 5.0 * static_cast<double>(t) / n));
    }
    std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
    if (n == 512) {
      RealFft512 fft;
      fft.Forward(x.data(), re.data(), im.data());
    } else {
      RealFft2048 fft;
      fft.Forward(x.data(), re.data(), im.data());
    }
    EXPECT_NEAR(re[5], n / 2.0, 1e-3 * n);
    EXPECT_NEAR(im[5], 0.0, 1e-3);
    for (std::size_t k = 0; k <= n / 2; ++k) {
      if (k != 5) {
        ASSERT_NEAR(std::hypot(re[k], im[k]), 0.0, 1e-3) << "n " << n << " bin " << k;
      }
    }
  }
}

TEST(RealFft, InverseUndoesForwardAndMatchesDirectInverse) {
  RealFft2048 fft;
  const auto x = Noise(2048, 3);
  std::vector<float> re(1025), im(1025), back(2048);
  fft.Forward(x.data(), re.data(), im.data());
  fft.Inverse(re.data(), im.data(), back.data());
  for (std::size_t t = 0; t < 2048; ++t) {
    ASSERT_NEAR(back[t], x[t], 2e-6) << t;
  }

  // An arbitrary Hermitian spectrum against the direct inverse sum.
  const auto specRe = Noise(1025, 4);
  const auto specIm = Noise(1025, 5);
  fft.Inverse(specRe.data(), specIm.data(), back.data());
  for (std::size_t t = 0; t < 2048; t += 37) {
    double sum = specRe[0] + specRe[1024] * ((t % 2) ? -1.0 : 1.0);
    for (std::size_t k = 1; k < 1024; ++k) {
      const double phase = kTwoPi * static_cast<double>((k * t) % 2048) / 2048.0;
      sum += 2.0 * (specRe[k] * std::cos(phase) - specIm[k] * std::sin(phase));
    }
    ASSERT_NEAR(back[t], sum / 2048.0, 1e-5) << t;
  }
}

TEST(RealFft, InverseIgnoresImaginaryPartsOfDcAndNyquist) {
  RealFft2048 fft;
  auto re = Noise(1025, 6);
  auto im = Noise(1025, 7);
  std::vector<float> a(2048), b(2048);
  im[0] = 0.0f;
  im[1024] = 0.0f;
  fft.Inverse(re.data(), im.data(), a.data());
  im[0] = 123.0f;
  im[1024] = -77.0f;
  fft.Inverse(re.data(), im.data(), b.data());
  EXPECT_EQ(a, b);
}

TEST(RealFft, InstancesAreIndependentAndRepeatable) {
  RealFft2048 a;
  RealFft2048 b;
  const auto x = Noise(2048, 8);
  std::vector<float> re1(1025), im1(1025), re2(1025), im2(1025);
  a.Forward(x.data(), re1.data(), im1.data());
  b.Forward(Noise(2048, 9).data(), re2.data(), im2.data());
  b.Forward(x.data(), re2.data(), im2.data());
  EXPECT_EQ(re1, re2);
  EXPECT_EQ(im1, im2);
}
