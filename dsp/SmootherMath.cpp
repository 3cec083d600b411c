#include "dsp/SmootherMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

#define ELV_INLINE inline __attribute__((always_inline))

// Written once for a lane type T (float or a vector of floats) with its integer
// lane type U; the vector form computes each lane exactly as the scalar form.
template <typename T, typename U>
struct Approx {
  using Mask = decltype(T{} < T{});  // bool, or a vector of 0 / -1

  static ELV_INLINE T Select(const Mask& mask, const T& a, const T& b) { return mask ? a : b; }
  static ELV_INLINE U Select2(const Mask& mask, const U& a, const U& b) { return mask ? a : b; }

  static ELV_INLINE U Bits(const T& x) {
    U u;
    std::memcpy(&u, &x, sizeof u);
    return u;
  }

  static ELV_INLINE T FromBits(const U& u) {
    T x;
    std::memcpy(&x, &u, sizeof x);
    return x;
  }

  static ELV_INLINE U ToInt(const T& x) {  // toward zero
    if constexpr (sizeof(T) == sizeof(float)) {
      return static_cast<U>(x);
    } else {
      return __builtin_convertvector(x, U);
    }
  }

  static ELV_INLINE T ToFloat(const U& x) {
    if constexpr (sizeof(T) == sizeof(float)) {
      return static_cast<T>(x);
    } else {
      return __builtin_convertvector(x, T);
    }
  }

  // log10 of a positive normal x (frexp, then a polynomial for log(1+f) on
  // [sqrt(1/2) - 1, sqrt(2) - 1], with log10(e) and log10(2) split in two).
  static ELV_INLINE T Log10(const T& x) {
    const U bits = Bits(x);
    U e = ((bits >> 23) & 0xff) - 126;
    const T m = FromBits((bits & 0x007fffff) | 0x3f000000);  // [0.5, 1)
    const auto low = m < 0.70710678f;
    T f = Select(low, m + m - 1.0f, m - 1.0f);
    e = Select2(low, e - 1, e);
    const T z = f * f;
    T p = T{} + 7.0376836292e-2f;
    p = p * f - 1.1514610310e-1f;
    p = p * f + 1.1676998740e-1f;
    p = p * f - 1.2420140846e-1f;
    p = p * f + 1.4249322787e-1f;
    p = p * f - 1.6668057665e-1f;
    p = p * f + 2.0000714765e-1f;
    p = p * f - 2.4999993993e-1f;
    p = p * f + 3.3333331174e-1f;
    T y = f * (z * p);
    y = y - 0.5f * z;
    const T fe = ToFloat(e);
    T r = (f + y) * 7.00731903251827651129e-4f;
    r = r + y * 4.3359375e-1f;
    r = r + f * 4.3359375e-1f;
    r = r + fe * 2.48745663981195213739e-4f;
    r = r + fe * 3.0078125e-1f;
    return r;
  }

  // exp for |x| <= 80: x = n ln2 + r with |r| <= ln2/2, a polynomial for e^r.
  static ELV_INLINE T Exp(const T& x) {
    const T t = x * 1.44269504088896341f + 0.5f;
    T n = ToFloat(ToInt(t));
    n = Select(n > t, n - 1.0f, n);  // floor
    T r = x - n * 0.693359375f;
    r = r - n * -2.12194440e-4f;
    const T z = r * r;
    T p = T{} + 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const T e = p * z + r + 1.0f;
    const U scale = (ToInt(n) + 127) << 23;
    return e * FromBits(scale);
  }

  // sin and cos for |x| <= 8192: reduction by multiples of pi/4 in three parts.
  static ELV_INLINE void SinCos(const T& x, T& s, T& c) {
    const auto negative = x < 0.0f;
    const T ax = Select(negative, -x, x);
    U j = ToInt(ax * 1.27323954473516f);
    j = j + (j & 1);
    const T y = ToFloat(j);
    j = j & 7;
    const auto upper = j > 3;
    const U jj = Select2(upper, j - 4, j);  // 0 or 2
    T r = ax - y * 0.78515625f;
    r = r - y * 2.4187564849853515625e-4f;
    r = r - y * 3.77489497744594108e-8f;
    const T z = r * r;
    T cp = T{} + 2.443315711809948e-5f;
    cp = cp * z - 1.388731625493765e-3f;
    cp = cp * z + 4.166664568298827e-2f;
    cp = cp * z * z - 0.5f * z + 1.0f;
    T sp = T{} - 1.9515295891e-4f;
    sp = sp * z + 8.3321608736e-3f;
    sp = sp * z - 1.6666654611e-1f;
    sp = sp * z * r + r;
    const auto swap = jj == 2;
    T sinV = Select(swap, cp, sp);
    T cosV = Select(swap, sp, cp);
    // sin: negative for x < 0, and again in the upper half-turn.
    sinV = Select(upper, -sinV, sinV);
    sinV = Select(negative, -sinV, sinV);
    // cos: negative in the second and third quarter-turns.
    const auto cosNegative = upper != (jj == 2);
    cosV = Select(cosNegative, -cosV, cosV);
    s = sinV;
    c = cosV;
  }
};

// The vector forms run as wide as the registers: 8 lanes with AVX, 4 on the baseline, whose
// operations on wider vectors would go lane by lane.
template <SimdLevel kLevel>
constexpr std::size_t kMathLanes = kLevel >= SimdLevel::kAvx ? 8 : 4;

template <std::size_t L>
struct IntLanes {
  typedef std::int32_t Vec __attribute__((vector_size(L * sizeof(std::int32_t))));
};

template <std::size_t L>
struct MathLanes {
  using Vec = typename Lanes<L>::Vec;
  using Mask = decltype(Vec{} < Vec{});
  using Approx = elvarossine::dsp::Approx<Vec, typename IntLanes<L>::Vec>;
};

using Approx1 = Approx<float, std::int32_t>;

constexpr float kPowerFloor = 1e-20f;

bool InLog10Range(float x) { return x >= 1.17549435e-38f && x <= 3.4028235e38f; }

// True when every lane of a comparison mask is set.
template <typename Mask>
ELV_INLINE bool AllLanes(const Mask& mask) {
  std::int64_t parts[sizeof(Mask) / sizeof(std::int64_t)];
  std::memcpy(parts, &mask, sizeof parts);
  std::int64_t all = -1;
  for (const std::int64_t part : parts) {
    all &= part;
  }
  return all == -1;
}
bool InExpRange(float x) { return x >= -80.0f && x <= 80.0f; }
bool InSinCosRange(float x) { return x >= -8192.0f && x <= 8192.0f; }

}  // namespace

float Log10Approx(float x) {
  if (!InLog10Range(x)) {
    return std::log10(x);
  }
  return Approx1::Log10(x);
}

float ExpApprox(float x) {
  if (!InExpRange(x)) {
    return std::exp(x);
  }
  return Approx1::Exp(x);
}

void SinCosApprox(float x, float& s, float& c) {
  if (!InSinCosRange(x)) {
    s = std::sin(x);
    c = std::cos(x);
    return;
  }
  Approx1::SinCos(x, s, c);
}

namespace {

void PolarToRectOne(float logMag, float phase, float& re, float& im) {
  const float r = ExpApprox(logMag);
  float s, c;
  SinCosApprox(phase, s, c);
  re = r * c;
  im = r * s;
}

}  // namespace

// The vector loops compute every lane by the polynomial and only note whether a lane was
// outside the polynomial's range (or not finite); such lanes are then computed again one by
// one, with the same function as the scalar tail. Testing once per array instead of once
// per vector keeps the loops free of horizontal tests and branches.
ELV_SIMD_BODY void PowerToDbBody(const float* re, const float* im, float norm, float* out, std::size_t count) {
  constexpr std::size_t L = kMathLanes<kLevel>;
  using M = MathLanes<L>;
  using V = typename M::Vec;
  typename M::Mask inRange = V{} == V{};
  std::size_t k = 0;
  for (; k + L <= count; k += L) {
    const V r = LoadLanes<L>(re + k);
    const V i = LoadLanes<L>(im + k);
    const V power = (i * i + r * r) * norm + kPowerFloor;
    inRange &= (power >= 1.17549435e-38f) & (power <= 3.4028235e38f);
    StoreLanes<L>(out + k, 10.0f * M::Approx::Log10(power));
  }
  const std::size_t vectorEnd = k;
  for (; k < count; ++k) {
    out[k] = 10.0f * Log10Approx((im[k] * im[k] + re[k] * re[k]) * norm + kPowerFloor);
  }
  if (!AllLanes(inRange)) {
    for (std::size_t j = 0; j < vectorEnd; ++j) {
      const float power = (im[j] * im[j] + re[j] * re[j]) * norm + kPowerFloor;
      if (!InLog10Range(power)) {
        out[j] = 10.0f * Log10Approx(power);
      }
    }
  }
}
ELV_SIMD_FUNCTION(void, PowerToDb, (const float* re, const float* im, float norm, float* out, std::size_t count),
                  (re, im, norm, out, count))

ELV_SIMD_BODY void PolarToRectBody(const float* logMag, const float* phase, float* outRe, float* outIm,
                                   std::size_t count) {
  constexpr std::size_t L = kMathLanes<kLevel>;
  using M = MathLanes<L>;
  using V = typename M::Vec;
  typename M::Mask inRange = V{} == V{};
  std::size_t k = 0;
  for (; k + L <= count; k += L) {
    const V a = LoadLanes<L>(logMag + k);
    const V p = LoadLanes<L>(phase + k);
    inRange &= (a >= -80.0f) & (a <= 80.0f) & (p >= -8192.0f) & (p <= 8192.0f);
    const V r = M::Approx::Exp(a);
    V s, c;
    M::Approx::SinCos(p, s, c);
    StoreLanes<L>(outRe + k, r * c);
    StoreLanes<L>(outIm + k, r * s);
  }
  const std::size_t vectorEnd = k;
  for (; k < count; ++k) {
    PolarToRectOne(logMag[k], phase[k], outRe[k], outIm[k]);
  }
  if (!AllLanes(inRange)) {
    for (std::size_t j = 0; j < vectorEnd; ++j) {
      if (!InExpRange(logMag[j]) || !InSinCosRange(phase[j])) {
        PolarToRectOne(logMag[j], phase[j], outRe[j], outIm[j]);
      }
    }
  }
}
ELV_SIMD_FUNCTION(void, PolarToRect,
                  (const float* logMag, const float* phase, float* outRe, float* outIm, std::size_t count),
                  (logMag, phase, outRe, outIm, count))

}  // namespace elvarossine::dsp
