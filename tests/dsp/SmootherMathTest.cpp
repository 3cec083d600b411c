#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/SimdLevel.h"
#include "dsp/SmootherMath.h"

using namespace elvarossine::dsp;

namespace {

double RelativeError(double got, double want) {
  return std::fabs(got - want) / std::max(std::fabs(want), 1e-30);
}

}  // namespace

TEST(SmootherMath, PowerToDbAgainstDoublePrecision) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> exponent(-18.0f, 18.0f);
  std::uniform_real_distribution<float> sign(-1.0f, 1.0f);
  const std::size_t n = 4099;  // not a multiple of the lane count
  std::vector<float> re(n), im(n), out(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Magnitudes stay at or below about 1e18, so the two squares sum to about 2e36 at most, still
    // finite in a float, whose limit is near 3.4e38.
    re[k] = sign(rng) * std::pow(10.0f, exponent(rng));
    im[k] = sign(rng) * std::pow(10.0f, exponent(rng));
  }
  re[0] = im[0] = 0.0f;                                   // the floor: exactly -200 dB
  re[1] = std::numeric_limits<float>::infinity();         // inf stays inf
  im[2] = std::numeric_limits<float>::quiet_NaN();        // NaN stays NaN
  re[3] = 3e38f;                                          // power overflows to inf
  const float norm = 1.0f / 768.0f;
  PowerToDb(re.data(), im.data(), norm, out.data(), n);
  EXPECT_EQ(out[0], -200.0f);
  EXPECT_EQ(out[1], std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(out[2]));
  EXPECT_EQ(out[3], std::numeric_limits<float>::infinity());
  for (std::size_t k = 4; k < n; ++k) {
    // The power is formed in float before the logarithm is taken in double, so the comparison
    // mainly sees the error of the logarithm.
    const float power = (im[k] * im[k] + re[k] * re[k]) * norm + 1e-20f;
    const double want = 10.0 * std::log10(static_cast<double>(power));
    ASSERT_NEAR(out[k], want, 2e-6 * std::max(1.0, std::fabs(want))) << k << " power " << power;
  }
  EXPECT_NEAR(10.0f * Log10Approx(1.0f), 0.0f, 1e-7);
  EXPECT_NEAR(Log10Approx(1000.0f), 3.0f, 1e-6);
}

TEST(SmootherMath, PolarToRectAgainstDoublePrecision) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<float> logMag(-12.0f, 2.0f);
  std::uniform_real_distribution<float> phase(-40.0f, 40.0f);
  const std::size_t n = 1025;
  std::vector<float> a(n), p(n), re(n), im(n);
  for (std::size_t k = 0; k < n; ++k) {
    a[k] = logMag(rng);
    p[k] = phase(rng);
  }
  a[0] = 0.0f;
  p[0] = 0.0f;
  a[1] = -100.0f;       // outside the polynomial's range: the library
  p[2] = 10000.0f;      // likewise
  a[3] = std::numeric_limits<float>::quiet_NaN();
  p[4] = 3.14159265f;
  PolarToRect(a.data(), p.data(), re.data(), im.data(), n);
  EXPECT_EQ(re[0], 1.0f);
  EXPECT_EQ(im[0], 0.0f);
  EXPECT_TRUE(std::isnan(re[3]));
  for (std::size_t k = 0; k < n; ++k) {
    if (k == 3) continue;
    const double r = std::exp(static_cast<double>(a[k]));
    const double wantRe = r * std::cos(static_cast<double>(p[k]));
    const double wantIm = r * std::sin(static_cast<double>(p[k]));
    // The tolerance scales with r and not with the component, because a sine or cosine near zero
    // has little relative accuracy. The 1e-44 serves a[1]: exp(-100) is about 3.7e-44, a denormal
    // float, where neighbouring values lie about 1.4e-45 apart.
    ASSERT_NEAR(re[k], wantRe, 4e-7 * r + 1e-44) << k;
    ASSERT_NEAR(im[k], wantIm, 4e-7 * r + 1e-44) << k;
  }
  for (float x : {-87.0f, -10.0f, -0.5f, 0.0f, 0.34657359f, 1.0f, 20.0f, 79.0f}) {
    EXPECT_LT(RelativeError(ExpApprox(x), std::exp(static_cast<double>(x))), 3e-7) << x;
  }
}

// The array forms give, element by element, exactly the single-value forms, on every
// instruction set, also for elements outside the polynomials' ranges (which take the
// library's way) wherever they sit among in-range elements.
TEST(SmootherMath, ArrayFormsMatchTheSingleValueFormsBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Odd {
    std::size_t at;
    float re, im, logMag, phase;
  };
  const std::vector<std::vector<Odd>> cases = {
      {},
      {{0, inf, 0.0f, -100.0f, 0.0f}},
      {{7, 0.0f, nan, 0.0f, 10000.0f}},
      {{8, 3e38f, 1.0f, nan, 1.0f}, {9, 1.0f, -inf, 1.0f, -9000.0f}},
      {{1024, nan, nan, 90.0f, inf}},
      // Inside the blocks that the array loops run step by step, and the last lane of the last one.
      {{70, nan, 1.0f, 95.0f, -1e5f}, {1023, inf, inf, -inf, nan}},
  };
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (ForceSimdLevel(level) != level) continue;
    for (std::size_t c = 0; c < cases.size(); ++c) {
      const std::size_t n = 1025;
      std::vector<float> re(n), im(n), a(n), p(n);
      for (std::size_t k = 0; k < n; ++k) {
        re[k] = 0.01f * static_cast<float>(k % 97) - 0.3f;
        im[k] = 0.02f * static_cast<float>(k % 31) + 1e-9f;
        a[k] = -0.01f * static_cast<float>(k % 113);
        p[k] = 0.05f * static_cast<float>(k % 211) - 5.0f;
      }
      for (const Odd& odd : cases[c]) {
        re[odd.at] = odd.re;
        im[odd.at] = odd.im;
        a[odd.at] = odd.logMag;
        p[odd.at] = odd.phase;
      }
      std::vector<float> db(n), outRe(n), outIm(n);
      PowerToDb(re.data(), im.data(), 1.0f / 768.0f, db.data(), n);
      PolarToRect(a.data(), p.data(), outRe.data(), outIm.data(), n);
      for (std::size_t k = 0; k < n; ++k) {
        const float wantDb = 10.0f * Log10Approx((im[k] * im[k] + re[k] * re[k]) * (1.0f / 768.0f) + 1e-20f);
        const float r = ExpApprox(a[k]);
        float s, co;
        SinCosApprox(p[k], s, co);
        const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
        ASSERT_TRUE(same(db[k], wantDb)) << "level " << static_cast<int>(level) << " case " << c << " bin " << k;
        ASSERT_TRUE(same(outRe[k], r * co)) << "level " << static_cast<int>(level) << " case " << c << " bin " << k;
        ASSERT_TRUE(same(outIm[k], r * s)) << "level " << static_cast<int>(level) << " case " << c << " bin " << k;
      }
    }
  }
  ForceSimdLevel(SupportedSimdLevel());
}

namespace {

float FromPattern(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Values for the array forms: bit patterns spread over every float (both signs, subnormals,
// infinities, NaNs), an even spread inside [-limit, limit], and the values next to the given
// edges (one and two steps either side, and both signs).
std::vector<float> SweepValues(float limit, const std::vector<float>& edges) {
  std::vector<float> values;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 40009) {
    values.push_back(FromPattern(static_cast<std::uint32_t>(bits)));
  }
  const int spread = 60000;
  for (int k = 0; k <= spread; ++k) {
    values.push_back(limit * (2.0f * static_cast<float>(k) / spread - 1.0f));
  }
  const float inf = std::numeric_limits<float>::infinity();
  for (const float edge : edges) {
    for (const float e : {edge, -edge}) {
      float below = e, above = e;
      values.push_back(e);
      for (int step = 0; step < 2; ++step) {
        below = std::nextafter(below, -inf);
        above = std::nextafter(above, inf);
        values.push_back(below);
        values.push_back(above);
      }
    }
  }
  for (const std::uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu, 0x00800000u, 0x7f7fffffu,
                                   0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00000u, 0x7f800001u}) {
    values.push_back(FromPattern(bits));
  }
  return values;
}

// FNV-1a over the bits of the outputs, every NaN counted as one value.
void HashInto(std::uint64_t& hash, const std::vector<float>& values) {
  for (const float v : values) {
    std::uint32_t bits;
    const float canonical = std::isnan(v) ? std::numeric_limits<float>::quiet_NaN() : v;
    std::memcpy(&bits, &canonical, sizeof bits);
    for (int byte = 0; byte < 4; ++byte) {
      hash = (hash ^ ((bits >> (8 * byte)) & 0xffu)) * 0x100000001b3ull;
    }
  }
}

// The array forms over `values`, in calls of one long spectrum each and a shorter last call.
template <typename Run>
void InSpectrumCalls(std::size_t total, Run run) {
  for (std::size_t start = 0; start < total; start += 1025) {
    run(start, std::min<std::size_t>(1025, total - start));
  }
}

}  // namespace

// The array forms' output bits over a wide sweep of inputs, recorded from the plain
// implementation: a faster way to the same results must give every one of these bits again,
// on every instruction set, inside and outside the polynomials' ranges.
TEST(SmootherMath, ArrayFormsKeepTheRecordedBits) {
  const float pi4 = 0.785398163f;
  std::vector<float> phaseEdges = {8192.0f, 0.0f, 1e-30f};
  for (int octant = 1; octant <= 64; ++octant) {
    phaseEdges.push_back(pi4 * static_cast<float>(octant));
  }
  for (const float big : {1000.0f, 5000.0f, 8000.0f}) {
    phaseEdges.push_back(pi4 * std::round(big / pi4));
  }
  std::vector<float> logEdges = {80.0f, 0.0f, 1e-30f, 0.34657359f};
  for (int n = -116; n <= 116; ++n) {
    logEdges.push_back((static_cast<float>(n) - 0.5f) * 0.693147181f);
  }
  const std::vector<float> logMag = SweepValues(80.0f, logEdges);
  const std::vector<float> phase = SweepValues(8192.0f, phaseEdges);
  const std::vector<float> powerRoot = SweepValues(1.0f, {0.840896415f, 1.0f, 1e-10f, 1e19f, 1.8e19f});
  const std::size_t n = std::max(logMag.size(), phase.size());
  std::vector<float> a(n), p(n), re(n), im(n);
  for (std::size_t k = 0; k < n; ++k) {
    a[k] = logMag[k % logMag.size()];
    p[k] = phase[(7 * k + 3) % phase.size()];
    re[k] = powerRoot[k % powerRoot.size()];
    im[k] = phase[(5 * k + 1) % phase.size()] * 1e-3f;
  }
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> norms = {1.0f / 768.0f, 1.0f, 0.0f, -0.0f, -1.0f, 1e-30f, 3e38f, inf,
                                    std::numeric_limits<float>::quiet_NaN()};
  const std::vector<float> zeros(n, 0.0f);
  for (const SimdLevel level : {SimdLevel::kBaseline, SimdLevel::kAvx, SimdLevel::kAvx2, SimdLevel::kAvx512}) {
    if (ForceSimdLevel(level) != level) continue;
    std::uint64_t polarHash = 0xcbf29ce484222325ull;
    std::vector<float> outRe(n), outIm(n);
    InSpectrumCalls(n, [&](std::size_t start, std::size_t count) {
      PolarToRect(a.data() + start, p.data() + start, outRe.data() + start, outIm.data() + start, count);
    });
    HashInto(polarHash, outRe);
    HashInto(polarHash, outIm);
    EXPECT_EQ(polarHash, 11110446032126505937ull) << "level " << static_cast<int>(level);
    std::uint64_t dbHash = 0xcbf29ce484222325ull;
    std::vector<float> db(n);
    for (const float norm : norms) {
      InSpectrumCalls(n, [&](std::size_t start, std::size_t count) {
        PowerToDb(re.data() + start, im.data() + start, norm, db.data() + start, count);
      });
      HashInto(dbHash, db);
      // The power as the square of one part alone, so that it sweeps the logarithm's inputs evenly.
      InSpectrumCalls(n, [&](std::size_t start, std::size_t count) {
        PowerToDb(re.data() + start, zeros.data() + start, norm, db.data() + start, count);
      });
      HashInto(dbHash, db);
    }
    EXPECT_EQ(dbHash, 11872502281221801532ull) << "level " << static_cast<int>(level);
  }
  ForceSimdLevel(SupportedSimdLevel());
}
