#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "dsp/RealFft.h"
#include "dsp/SimdLevel.h"

using elvarossine::dsp::RealFft2048;
using elvarossine::dsp::RealFft512;
using elvarossine::dsp::ForceSimdLevel;
using elvarossine::dsp::SimdLevel;
using elvarossine::dsp::SupportedSimdLevel;

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Direct DFT in double precision: the reference the fast transforms must match.
std::vector<std::complex<double>> DirectDft(const std::vector<float>& x) {
  const std::size_t n = x.size();
  // Real input makes the bins above n / 2 conjugates of those below, so these suffice.
  std::vector<std::complex<double>> out(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) {
    std::complex<double> sum = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
      // Reducing k * t modulo n keeps the angle within one turn, where it loses no precision: for
      // n = 2048, k = 1024 and t = 2047 the product 2096128 becomes 1024, half a turn.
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
  // The filler makes a bin that Forward leaves unwritten fail the comparison instead of passing as
  // a plausible zero.
  std::vector<float> re(bins, 99.0f);
  std::vector<float> im(bins, 99.0f);
  fft.Forward(x.data(), re.data(), im.data());
  const auto ref = DirectDft(x);
  for (std::size_t k = 0; k < bins; ++k) {
    ASSERT_NEAR(re[k], ref[k].real(), tolerance) << "bin " << k;
    ASSERT_NEAR(im[k], ref[k].imag(), tolerance) << "bin " << k;
  }
  // The sine terms of DC and Nyquist vanish for real input, so these must be exactly zero, not
  // just within the tolerance.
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
  // Only the t = 0 term survives in the sum, so every bin is 1 + 0i.
  x[0] = 1.0f;
  std::vector<float> re(1025), im(1025);
  fft.Forward(x.data(), re.data(), im.data());
  for (std::size_t k = 0; k < 1025; ++k) {
    ASSERT_NEAR(re[k], 1.0f, 1e-6) << k;
    ASSERT_NEAR(im[k], 0.0f, 1e-6) << k;
  }
  // A constant cancels over whole turns in every bin but DC, which collects 2048 * 0.25 = 512.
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
      // Five whole cycles fit the block, so nothing leaks into other bins. Half the sum goes to
      // the mirror bin n - 5, which is not output, leaving n / 2 in bin 5: 256 or 1024.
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
  const auto spectrumRe = Noise(1025, 4);
  const auto spectrumIm = Noise(1025, 5);
  fft.Inverse(spectrumRe.data(), spectrumIm.data(), back.data());
  // The odd step visits even and odd t, so both signs of the Nyquist term are tested, at a
  // fraction of the full direct sum's cost.
  for (std::size_t t = 0; t < 2048; t += 37) {
    // DC and Nyquist have no mirror bin and count once; the noise in their imaginary parts is left
    // out, as Inverse ignores it.
    double sum = spectrumRe[0] + spectrumRe[1024] * ((t % 2) ? -1.0 : 1.0);
    for (std::size_t k = 1; k < 1024; ++k) {
      const double phase = kTwoPi * static_cast<double>((k * t) % 2048) / 2048.0;
      // Each other bin stands for itself and its conjugate, hence twice the real part of the
      // product.
      sum += 2.0 * (spectrumRe[k] * std::cos(phase) - spectrumIm[k] * std::sin(phase));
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
  // Values this far outside the noise range would visibly change the output if they were read.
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
  // Running other noise through b first would expose state carried from one call into the next.
  b.Forward(Noise(2048, 9).data(), re2.data(), im2.data());
  b.Forward(x.data(), re2.data(), im2.data());
  EXPECT_EQ(re1, re2);
  EXPECT_EQ(im1, im2);
}

namespace {

// The textbook algorithm written out plainly in scalar single precision: the
// fast transforms must give bit-identical results (vector lanes may reorder
// work between butterflies but never the operations within one).
struct ScalarReference {
  // n counts real samples, m the complex points they are packed into. m must stay declared before
  // the tables, because members initialise in declaration order and m sizes them.
  std::size_t n, m;
  std::vector<std::size_t> rev;
  std::vector<float> cosT, sinT;

  explicit ScalarReference(std::size_t size) : n(size), m(size / 2), rev(m), cosT(m), sinT(m) {
    std::size_t bits = 0;
    while ((std::size_t{1} << bits) < m) ++bits;
    // Reverses the index bits, which needs m to be a power of two: with m = 1024 there are 10
    // bits, so 1 maps to 512 and 3 to 768.
    for (std::size_t i = 0; i < m; ++i) {
      std::size_t r = 0;
      for (std::size_t b = 0; b < bits; ++b) {
        if ((i >> b) & 1) r |= std::size_t{1} << (bits - 1 - b);
      }
      rev[i] = r;
      // The angle is worked out in double and rounded to float once; regrouping these factors
      // could change the last bit of an entry.
      cosT[i] = static_cast<float>(std::cos(static_cast<double>(i) * (-kTwoPi) * (1.0 / n)));
      sinT[i] = static_cast<float>(std::sin(static_cast<double>(i) * (-kTwoPi) * (1.0 / n)));
    }
  }

  // Works in place on bit-reversed input and leaves natural order. The inverse only flips the sign
  // of the sines; scaling is left to the caller.
  void Transform(std::vector<float>& re, std::vector<float>& im, bool inverse) const {
    const float s = inverse ? -1.0f : 1.0f;
    for (std::size_t c = 1; c < m; c *= 2) {
      const std::size_t d = m / (2 * c);
      for (std::size_t g = 0; g < m; g += 2 * c) {
        for (std::size_t i = 0; i < c; ++i) {
          // The tables step by 1 / n turn, so index 2 * d * i gives the angle pi * i / c: for m =
          // 1024, c = 4 and i = 1 it is 256, an eighth of a turn.
          const float wr = cosT[2 * d * i];
          const float wi = s * sinT[2 * d * i];
          const float br = re[g + i + c], bi = im[g + i + c];
          const float tr = wr * br - wi * bi;
          const float ti = wr * bi + wi * br;
          const float ar = re[g + i], ai = im[g + i];
          re[g + i + c] = ar - tr;
          im[g + i + c] = ai - ti;
          re[g + i] = ar + tr;
          im[g + i] = ai + ti;
        }
      }
    }
  }

  void Forward(const std::vector<float>& x, std::vector<float>& outRe, std::vector<float>& outIm) const {
    std::vector<float> re(m), im(m);
    for (std::size_t i = 0; i < m; ++i) {
      // Even samples become real parts and odd samples imaginary parts, so one transform of m
      // points handles n real values.
      re[i] = x[2 * rev[i]];
      im[i] = x[2 * rev[i] + 1];
    }
    Transform(re, im, false);
    outRe.assign(m + 1, 0.0f);
    outIm.assign(m + 1, 0.0f);
    // Point 0 holds the even sum and the odd sum. Adding them gives DC and subtracting gives
    // Nyquist; both imaginary parts keep the zero assigned above.
    outRe[0] = re[0] + im[0];
    outRe[m] = re[0] - im[0];
    for (std::size_t k = 1; k < m; ++k) {
      // Points k and m - k together separate the two interleaved spectra: the half sums belong to
      // the even samples, while g and h are the odd samples' spectrum, turned by the angle of bin
      // k before it is added.
      const float aRe = re[k], aIm = im[k], bRe = re[m - k], bIm = im[m - k];
      const float g = (aIm + bIm) * 0.5f;
      const float h = (aRe - bRe) * (-0.5f);
      outRe[k] = (aRe + bRe) * 0.5f + cosT[k] * g - sinT[k] * h;
      outIm[k] = (aIm - bIm) * 0.5f + cosT[k] * h + sinT[k] * g;
    }
  }

  void Inverse(const std::vector<float>& xr, const std::vector<float>& xi, std::vector<float>& out) const {
    std::vector<float> re(m), im(m);
    for (std::size_t i = 0; i < m; ++i) {
      const float pr = xr[i], qr = xr[m - i];
      // At i = 0 the pair is DC and Nyquist, whose imaginary parts are replaced by zero whatever
      // the caller passed.
      const float pi = i == 0 ? 0.0f : xi[i], qi = i == 0 ? 0.0f : xi[m - i];
      const float c = cosT[i], s = -sinT[i];
      const float l = (pr - qr) * 0.5f, mm = (pi + qi) * 0.5f;
      // Storing at rev[i] gives Transform the bit-reversed order it expects.
      re[rev[i]] = (pr + qr) * 0.5f - (s * l + c * mm);
      im[rev[i]] = c * l - s * mm + (pi - qi) * 0.5f;
    }
    Transform(re, im, true);
    out.assign(n, 0.0f);
    for (std::size_t i = 0; i < m; ++i) {
      // The factor is 1 / m, not 1 / n, because the repacking above already halved its sums.
      out[2 * i] = re[i] * (1.0f / static_cast<float>(m));
      out[2 * i + 1] = im[i] * (1.0f / static_cast<float>(m));
    }
  }
};

// Equal bit patterns: EXPECT_EQ on floats takes -0 for +0.
void ExpectSameBits(const std::vector<float>& a, const std::vector<float>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(b[i])) << "at " << i;
  }
}

// Equal bit patterns, NaNs aside: where two NaNs meet in a sum, the compiler's order of the
// operands picks which one comes out, so a NaN's sign may differ between two compiled paths;
// everything else, signed zeros included, has the same bits.
void ExpectSameSpectrumBits(const std::vector<float>& got, const std::vector<float>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (std::isnan(expected[k])) {
      ASSERT_TRUE(std::isnan(got[k])) << "at " << k;
    } else {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[k]), std::bit_cast<std::uint32_t>(expected[k])) << "at " << k;
    }
  }
}

// Mostly zero bins (of both signs) with a few values: many outputs and butterfly inputs
// are zeros, where a skipped or reordered operation would show in the sign.
std::vector<float> SparseSpectrum(unsigned seed) {
  std::vector<float> x(1025, 0.0f);
  for (std::size_t k = 0; k < x.size(); k += 2) {
    x[k] = -0.0f;
  }
  const auto values = Noise(4, seed);
  x[0] = values[0];
  x[seed % 7 + 1] = values[1];
  x[1024] = values[2];
  return x;
}

}  // namespace

// On every instruction set that the machine offers.
TEST(RealFft, BitIdenticalToThePlainScalarAlgorithm) {
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (ForceSimdLevel(level) != level) continue;
    SCOPED_TRACE(static_cast<int>(level));
    for (unsigned seed = 20; seed < 24; ++seed) {
      const auto x = Noise(2048, seed);
      const ScalarReference ref(2048);
      std::vector<float> refRe, refIm, refBack;
      ref.Forward(x, refRe, refIm);
      RealFft2048 fft;
      std::vector<float> re(1025), im(1025), back(2048);
      fft.Forward(x.data(), re.data(), im.data());
      EXPECT_EQ(re, refRe);
      EXPECT_EQ(im, refIm);
      ref.Inverse(refRe, refIm, refBack);
      fft.Inverse(re.data(), im.data(), back.data());
      ExpectSameBits(back, refBack);
      // The pruned inverse gives the same first quarter, also from a spectrum whose
      // samples hold signed zeros.
      std::vector<float> quarter(512, 99.0f);
      fft.InverseFirstQuarter(re.data(), im.data(), quarter.data());
      ExpectSameBits(quarter, std::vector<float>(refBack.begin(), refBack.begin() + 512));
      const auto sparseRe = SparseSpectrum(seed);
      const std::vector<float> sparseIm(1025, -0.0f);
      ref.Inverse(sparseRe, sparseIm, refBack);
      fft.Inverse(sparseRe.data(), sparseIm.data(), back.data());
      ExpectSameBits(back, refBack);
      fft.InverseFirstQuarter(sparseRe.data(), sparseIm.data(), quarter.data());
      ExpectSameBits(quarter, std::vector<float>(refBack.begin(), refBack.begin() + 512));
      const auto y = Noise(512, seed + 50);
      const ScalarReference ref512(512);
      ref512.Forward(y, refRe, refIm);
      RealFft512 small;
      std::vector<float> re2(257), im2(257);
      small.Forward(y.data(), re2.data(), im2.data());
      EXPECT_EQ(re2, refRe);
      EXPECT_EQ(im2, refIm);
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

namespace {

// Spectra with every imaginary part +0, for the inverse that does not read them: signed zeros,
// infinities of both signs (whose differences are NaN), NaN, subnormals and a few values.
std::vector<std::vector<float>> RealSpectra() {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  std::vector<std::vector<float>> spectra = {Noise(1025, 70), SparseSpectrum(71), SparseSpectrum(76)};
  // A log magnitude as the kernel design gives it: -0 where nothing is attenuated.
  std::vector<float> logMagnitude = Noise(1025, 72);
  for (std::size_t k = 0; k < logMagnitude.size(); ++k) {
    logMagnitude[k] = k % 3 == 0 ? -0.0f : -std::abs(logMagnitude[k]);
  }
  spectra.push_back(logMagnitude);
  // Finite values whose sums overflow or whose halves underflow; then non-finite ones.
  const float huge = std::numeric_limits<float>::max();
  const std::vector<float> finite = {huge, -huge, 0.0f, -0.0f, tiny, -tiny, 3.0f * tiny, 1e-38f};
  const std::vector<float> nonFinite = {inf, -inf, nan, -nan, 0.0f, -0.0f, tiny, -tiny};
  for (const auto* values : {&finite, &nonFinite}) {
    std::vector<float> special = Noise(1025, 73);
    for (std::size_t k = 0; k < special.size(); k += 3) {
      special[k] = (*values)[(k / 3) % values->size()];
    }
    special[1024] = values->back();
    spectra.push_back(special);
  }
  std::vector<float> allNegativeZeros(1025, -0.0f);
  spectra.push_back(allNegativeZeros);
  return spectra;
}

}  // namespace

// The forward transform of a real spectrum's inverse folded onto its first half, against the
// full inverse with +0 imaginary parts, folded (samples 0 and 1024 kept, 1 ... 1023 doubled,
// the rest +0) and transformed forward, on every instruction set.
TEST(RealFft, ForwardOfRealFoldedGivesTheFullTransformsBits) {
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (ForceSimdLevel(level) != level) continue;
    SCOPED_TRACE(static_cast<int>(level));
    RealFft2048 fft;
    const std::vector<float> zeros(1025, 0.0f);
    const auto spectra = RealSpectra();
    for (std::size_t which = 0; which < spectra.size(); ++which) {
      SCOPED_TRACE(which);
      const auto& spectrum = spectra[which];
      std::vector<float> folded(2048);
      fft.Inverse(spectrum.data(), zeros.data(), folded.data());
      for (std::size_t n = 1; n < 1024; ++n) {
        folded[n] = 2.0f * folded[n];
      }
      std::fill(folded.begin() + 1025, folded.end(), 0.0f);
      std::vector<float> expectedRe(1025), expectedIm(1025);
      fft.Forward(folded.data(), expectedRe.data(), expectedIm.data());
      std::vector<float> re(1025, 99.0f), im(1025, 99.0f);
      fft.ForwardOfRealFolded(spectrum.data(), re.data(), im.data());
      ExpectSameSpectrumBits(re, expectedRe);
      ExpectSameSpectrumBits(im, expectedIm);
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

namespace {

// Reaches the work array, to drive the complex transform on its own.
class WorkArrayFft : public RealFft2048 {
public:
  // Both inputs must fit the work arrays, since the copy does not check their length.
  void Load(const std::vector<float>& re, const std::vector<float>& im) {
    std::copy(re.begin(), re.end(), mWorkRe.begin());
    std::copy(im.begin(), im.end(), mWorkIm.begin());
  }
  std::vector<float> Re() const { return {mWorkRe.begin(), mWorkRe.end()}; }
  std::vector<float> Im() const { return {mWorkIm.begin(), mWorkIm.end()}; }
};

}  // namespace

TEST(RealFft, ComplexTransformBitIdenticalInBothDirections) {
  const ScalarReference ref(2048);
  for (bool inverse : {false, true}) {
    // The flag adds 0 or 1 to the seed. The noise needs no bit reversal, as both transforms take
    // the same order.
    auto re = Noise(1024, 30 + inverse);
    auto im = Noise(1024, 40 + inverse);
    WorkArrayFft fft;
    fft.Load(re, im);
    fft.Transform(inverse);
    // This overwrites re and im with the expected result, so Load has to come first.
    ref.Transform(re, im, inverse);
    EXPECT_EQ(fft.Re(), re) << inverse;
    EXPECT_EQ(fft.Im(), im) << inverse;
  }
}

namespace {

// Rings of analysis input: noise, signed zeros, infinities (whose products with a zero of the
// window and whose sums are NaN) and NaNs.
std::vector<std::vector<float>> AnalysisRings(std::size_t ringSize) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::vector<float>> rings = {Noise(ringSize, 80)};
  std::vector<float> signedZeros(ringSize, -0.0f);
  for (std::size_t n = 0; n < ringSize; n += 3) {
    signedZeros[n] = n % 2 ? 0.0f : Noise(1, static_cast<unsigned>(n))[0];
  }
  rings.push_back(signedZeros);
  for (const float special : {inf, -inf, nan}) {
    auto ring = Noise(ringSize, 81);
    for (std::size_t n = 5; n < ringSize; n += 397) {
      ring[n] = special;
    }
    ring[ringSize - 1] = special;
    rings.push_back(ring);
  }
  return rings;
}

// The windowed ring transformed as it is read, against the products written out and passed to
// Forward, for starts at 0, at and past the ring's end, and at every offset modulo 16 with the
// ring's end inside the input.
template <typename Fft>
void ExpectWindowedRingGivesForwardsBits(std::size_t ringSize) {
  constexpr std::size_t n = Fft::kSize;
  Fft fft;
  auto window = Noise(n, 82);
  for (auto& w : window) {
    w = std::abs(w);
  }
  window[0] = 0.0f;
  window[n / 2 + 1] = -0.0f;
  std::vector<std::size_t> starts = {0, ringSize - 3, ringSize, 2 * ringSize + 7, ringSize - n};
  for (std::size_t r = 0; r < 16; ++r) {
    starts.push_back(ringSize - n / 2 + r);
    starts.push_back(32 + r);
  }
  const auto rings = AnalysisRings(ringSize);
  for (std::size_t which = 0; which < rings.size(); ++which) {
    const auto& ring = rings[which];
    for (const std::size_t start : starts) {
      SCOPED_TRACE(testing::Message() << "ring " << which << " start " << start << " size " << n);
      std::vector<float> windowed(n);
      for (std::size_t i = 0; i < n; ++i) {
        windowed[i] = ring[(start + i) % ringSize] * window[i];
      }
      std::vector<float> expectedRe(n / 2 + 1), expectedIm(n / 2 + 1);
      fft.Forward(windowed.data(), expectedRe.data(), expectedIm.data());
      std::vector<float> re(n / 2 + 1, 99.0f), im(n / 2 + 1, 99.0f);
      fft.ForwardOfWindowedRing(ring.data(), ringSize, start, window.data(), re.data(), im.data());
      ExpectSameSpectrumBits(re, expectedRe);
      ExpectSameSpectrumBits(im, expectedIm);
    }
  }
}

}  // namespace

TEST(RealFft, ForwardOfWindowedRingGivesTheWrittenOutWindowsBits) {
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (ForceSimdLevel(level) != level) continue;
    SCOPED_TRACE(static_cast<int>(level));
    ExpectWindowedRingGivesForwardsBits<RealFft2048>(2048);
    ExpectWindowedRingGivesForwardsBits<RealFft512>(2048);
    ExpectWindowedRingGivesForwardsBits<RealFft512>(512);
  }
  ForceSimdLevel(SupportedSimdLevel());
}
