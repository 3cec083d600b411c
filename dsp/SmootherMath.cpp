#include "dsp/SmootherMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

#define ELV_INLINE inline __attribute__((always_inline))

template <std::size_t kBytes>
struct UnsignedVec {
  typedef std::uint32_t Vec __attribute__((vector_size(kBytes)));
};

// Written once for a lane type T (float or a vector of floats) with its integer
// lane type U; the vector form computes each lane exactly as the scalar form.
template <typename T, typename U>
struct Approx {
  using Mask = decltype(T{} < T{});  // bool, or a vector of 0 / -1
  // Unsigned integer lanes, for bit arithmetic that may wrap.
  using UU = std::conditional_t<sizeof(T) == sizeof(float), std::uint32_t, typename UnsignedVec<sizeof(T)>::Vec>;

  static ELV_INLINE T Select(const Mask& mask, const T& a, const T& b) { return mask ? a : b; }

  // A mask as integer lanes of 0 or -1 (all bits set).
  static ELV_INLINE U MaskBits(const Mask& mask) {
    if constexpr (sizeof(T) == sizeof(float)) {
      return mask ? U{-1} : U{0};
    } else {
      return mask;
    }
  }

  // x with its sign bit flipped where signBits has it set: -x in those lanes, bit for bit,
  // without a select.
  static ELV_INLINE T FlipSign(const T& x, const U& signBits) { return FromBits(Bits(x) ^ signBits); }

  static constexpr std::int32_t kSignBit = INT32_MIN;

  static ELV_INLINE T Abs(const T& x) { return FromBits(Bits(x) & ~kSignBit); }

  // Copying the bytes reinterprets the float without breaking the aliasing rules.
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
    // Only the scalar form has the size of one float; vectors need the builtin, which truncates as
    // the cast does. Values must fit a 32-bit integer.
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
  // [sqrt(1/2) - 1, sqrt(2) - 1], with log10(e) and log10(2) split in two). In three
  // steps, so that array loops can run each step over many lanes before the next.
  static ELV_INLINE T Log10(const T& x) {
    T f, fe;
    Log10Reduce(x, f, fe);
    return Log10Join(f, Log10PolyEnd(f, Log10PolyStart(f)), fe);
  }

  // x = 2^fe * (1 + f) with 1 + f in [sqrt(1/2), sqrt(2)). The bits of x less those of the
  // float nearest sqrt(1/2) (mantissa of [0.5, 1) below it): the exponent field is fe, and
  // a mantissa below that float's has borrowed one from it; the mantissa field plus the
  // same bits again is 1 + f, twice the mantissa where it borrowed. 1 + f - 1 is exact.
  static ELV_INLINE void Log10Reduce(const T& x, T& f, T& fe) {
    constexpr std::uint32_t kHalfRootBits = 0x3f3504f3;  // 0.70710678f
    const UU offset = std::bit_cast<UU>(Bits(x)) - kHalfRootBits;
    f = FromBits(std::bit_cast<U>((offset & 0x007fffffu) + kHalfRootBits)) - 1.0f;
    fe = ToFloat(std::bit_cast<U>(offset) >> 23);  // signed: negative for x below sqrt(1/2)
  }

  // log(1 + f) - f: the polynomial's steps in three parts.
  static ELV_INLINE T Log10PolyStart(const T& f) {
    T p = T{} + 7.0376836292e-2f;
    p = p * f - 1.1514610310e-1f;
    p = p * f + 1.1676998740e-1f;
    p = p * f - 1.2420140846e-1f;
    p = p * f + 1.4249322787e-1f;
    return p;
  }

  static ELV_INLINE T Log10PolyEnd(const T& f, T p) { return Log10PolyLast(f, Log10PolyMid(f, p)); }
  static ELV_INLINE T Log10PolyMid(const T& f, T p) {
    p = p * f - 1.6668057665e-1f;
    p = p * f + 2.0000714765e-1f;
    p = p * f - 2.4999993993e-1f;
    p = p * f + 3.3333331174e-1f;
    return p;
  }
  static ELV_INLINE T Log10PolyLast(const T& f, T p) {
    const T z = f * f;
    T y = f * (z * p);
    y = y - 0.5f * z;
    return y;
  }

  static ELV_INLINE T Log10Join(const T& f, const T& y, const T& fe) {
    T r = (f + y) * 7.00731903251827651129e-4f;
    r = r + y * 4.3359375e-1f;
    r = r + f * 4.3359375e-1f;
    r = r + fe * 2.48745663981195213739e-4f;
    r = r + fe * 3.0078125e-1f;
    return r;
  }

  // exp for |x| <= 80: x = n ln2 + r with |r| <= ln2/2, a polynomial for e^r. In two
  // steps, as Log10: the reduction gives r and the scale 2^n.
  static ELV_INLINE T Exp(const T& x) {
    T r, scale;
    ExpReduce(x, r, scale);
    return ExpPoly(r, scale);
  }

  // floor(t), for |t| < 2^31.
  static ELV_INLINE T Floor(const T& t) {
#if ELV_SIMD_MULTIVERSION
    if constexpr (sizeof(T) == 8 * sizeof(float)) {
      // Eight lanes run only where AVX is built in. The instruction is written out because its
      // intrinsic cannot be inlined into these target-neutral helpers.
      T n;
      __asm__("vroundps $9, %1, %0" : "=x"(n) : "x"(t));  // toward -inf, no inexact signal
      return n;
    }
#endif
    // The truncation, one less where that was above t.
    const U n = ToInt(t);
    return ToFloat(n + MaskBits(ToFloat(n) > t));
  }

  // n = floor(t), exact (|n| <= 116). 2^n is built from the bits of n + 2^23 + 127, whose
  // mantissa field holds n + 127: shifted up by 23 it is the exponent field of 2^n.
  static ELV_INLINE void ExpReduce(const T& x, T& r, T& scale) {
    const T t = x * 1.44269504088896341f + 0.5f;
    const T nf = Floor(t);
    r = x - nf * 0.693359375f;
    r = r - nf * -2.12194440e-4f;
    scale = FromBits(std::bit_cast<U>(std::bit_cast<UU>(Bits(nf + 8388735.0f)) << 23));
  }

  static ELV_INLINE T ExpPoly(const T& r, const T& scale) {
    const T z = r * r;
    T p = T{} + 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const T e = p * z + r + 1.0f;
    return e * scale;
  }

  // sin and cos for |x| <= 8192: reduction by multiples of pi/4 in three parts. In two
  // steps, as Log10: the reduction gives r and the octant j (0 ... 7).
  static ELV_INLINE void SinCos(const T& x, T& s, T& c) {
    T r;
    U j;
    SinCosReduce(x, r, j);
    SinCosPoly(x, r, j, s, c);
  }

  static ELV_INLINE void SinCosReduce(const T& x, T& r, U& j) {
    // |x|. For x = -0 that is +0, where a flip of the negative lanes alone kept -0: both
    // give the sine +0 and the cosine 1.
    const T ax = Abs(x);
    j = ToInt(ax * 1.27323954473516f);
    j = j + (j & 1);
    const T y = ToFloat(j);
    j = j & 7;
    r = ax - y * 0.78515625f;
    r = r - y * 2.4187564849853515625e-4f;
    r = r - y * 3.77489497744594108e-8f;
  }

  static ELV_INLINE void SinCosPoly(const T& x, const T& r, const U& j, T& s, T& c) {
    // j is even: bit 2 is the upper half-turn, bit 1 an odd quarter of its half.
    const U negative = MaskBits(x < 0.0f);
    const U upper = MaskBits(j > 3);
    const auto oddQuarter = (j & 2) == 2;
    const T z = r * r;
    T cp = T{} + 2.443315711809948e-5f;
    cp = cp * z - 1.388731625493765e-3f;
    cp = cp * z + 4.166664568298827e-2f;
    cp = cp * z * z - 0.5f * z + 1.0f;
    T sp = T{} - 1.9515295891e-4f;
    sp = sp * z + 8.3321608736e-3f;
    sp = sp * z - 1.6666654611e-1f;
    sp = sp * z * r + r;
    const T sinV = Select(oddQuarter, cp, sp);
    const T cosV = Select(oddQuarter, sp, cp);
    // sin: negative for x < 0, and again in the upper half-turn (two flips cancel).
    s = FlipSign(sinV, (upper ^ negative) & kSignBit);
    // cos: negative in the second and third quarter-turns.
    c = FlipSign(cosV, (upper ^ MaskBits(oddQuarter)) & kSignBit);
  }
};

// The vector forms run as wide as the registers: 8 lanes with AVX, 4 on the baseline, whose
// operations on wider vectors would go lane by lane.
template <SimdLevel kLevel>
constexpr std::size_t kMathLanes = kLevel >= SimdLevel::kAvx ? 8 : 4;

template <std::size_t L>
struct MathLanes {
  using Vec = typename Lanes<L>::Vec;
  using Mask = decltype(Vec{} < Vec{});
};

using Approx1 = Approx<float, std::int32_t>;

// Added to each power so that silence yields -200 dB instead of the logarithm of zero.
constexpr float kPowerFloor = 1e-20f;

// The power whose dB value a bin gets, for a float or lane by lane.
template <typename T>
ELV_INLINE T PowerOf(const T& re, const T& im, float norm) {
  return (im * im + re * re) * norm + kPowerFloor;
}

// Inside the logarithm's range (positive normal, finite): a bool, or a lane mask.
template <typename T>
ELV_INLINE auto InLog10Range(const T& x) {
  return (x >= 1.17549435e-38f) & (x <= 3.4028235e38f);
}

// The logarithm's range test where the power is known to be at least its floor (norm >= 0,
// so that the sum of squares times norm is +0 or more, or NaN): only infinity and NaN fail.
template <typename T>
ELV_INLINE auto PowerBelowOverflow(const T& power) {
  return power <= 3.4028235e38f;
}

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

// The lanes of a and p inside the exp and sine/cosine ranges: the same lanes as the two
// comparisons each (a NaN compares false), with one comparison of each magnitude.
template <typename V, typename IV>
ELV_INLINE auto InPolarRange(const V& a, const V& p) {
  using A = Approx<V, IV>;
  return (A::Abs(a) <= 80.0f) & (A::Abs(p) <= 8192.0f);
}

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
// one, with the single-value function. Testing once per array instead of once
// per vector keeps the loops free of horizontal tests and branches.

// PowerToDb of one lane set from index 0 on; returns the lanes that were in range if norm >= 0.
template <std::size_t L, typename T = typename Lanes<L>::Vec, typename U = typename IntLanes<L>::Vec>
ELV_INLINE auto PowerToDbSet(const float* re, const float* im, float norm, float* out) {
  const T r = LoadLanes<L>(re);
  const T i = LoadLanes<L>(im);
  const T power = PowerOf(r, i, norm);
  StoreLanes<L>(out, 10.0f * Approx<T, U>::Log10(power));
  return PowerBelowOverflow(power);
}

// PolarToRect of one lane set from index 0 on; returns the lanes that were in range.
template <std::size_t L, typename T = typename Lanes<L>::Vec, typename U = typename IntLanes<L>::Vec>
ELV_INLINE auto PolarToRectSet(const float* logMag, const float* phase, float* outRe, float* outIm) {
  const T a = LoadLanes<L>(logMag);
  const T p = LoadLanes<L>(phase);
  const T r = Approx<T, U>::Exp(a);
  T s, c;
  Approx<T, U>::SinCos(p, s, c);
  StoreLanes<L>(outRe, r * c);
  StoreLanes<L>(outIm, r * s);
  return InPolarRange<T, U>(a, p);
}

// Bins per block of the split loops: each step of the approximation runs over the whole
// block, with its intermediate lanes in memory, before the next step starts. One lane's
// whole computation is a long chain of dependent operations; split into steps, the
// processor's window holds the short chains of many lanes at once.
constexpr std::size_t kSplitBlock = 128;

ELV_SIMD_BODY void PowerToDbBody(const float* re, const float* im, float norm, float* out, std::size_t count) {
  constexpr std::size_t L = kMathLanes<kLevel>;
  using M = MathLanes<L>;
  using V = typename M::Vec;
  using IV = typename IntLanes<L>::Vec;
  using A = Approx<V, IV>;
  typename M::Mask inRange = V{} == V{};
  std::size_t k = 0;
  for (; k + kSplitBlock <= count; k += kSplitBlock) {
    alignas(64) float f[kSplitBlock];
    alignas(64) float fe[kSplitBlock];
    alignas(64) float y[kSplitBlock];
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      const V r = LoadLanes<L>(re + k + b);
      const V i = LoadLanes<L>(im + k + b);
      const V power = PowerOf(r, i, norm);
      inRange &= PowerBelowOverflow(power);
      V fb, feb;
      A::Log10Reduce(power, fb, feb);
      StoreLanes<L>(f + b, fb);
      StoreLanes<L>(fe + b, feb);
    }
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      StoreLanes<L>(y + b, A::Log10PolyStart(LoadLanes<L>(f + b)));
    }
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      StoreLanes<L>(y + b, A::Log10PolyMid(LoadLanes<L>(f + b), LoadLanes<L>(y + b)));
    }
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      StoreLanes<L>(y + b, A::Log10PolyLast(LoadLanes<L>(f + b), LoadLanes<L>(y + b)));
    }
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      const V r = A::Log10Join(LoadLanes<L>(f + b), LoadLanes<L>(y + b), LoadLanes<L>(fe + b));
      StoreLanes<L>(out + k + b, 10.0f * r);
    }
  }
  for (; k + L <= count; k += L) {
    inRange = inRange & PowerToDbSet<L>(re + k, im + k, norm, out + k);
  }
  if (k < count) {
    // The last few bins in one vector too, padded with in-range lanes.
    alignas(64) float tailRe[L] = {};
    alignas(64) float tailIm[L] = {};
    alignas(64) float tailOut[L];
    std::fill(tailIm, tailIm + L, 1.0f);
    std::copy(re + k, re + count, tailRe);
    std::copy(im + k, im + count, tailIm);
    inRange = inRange & PowerToDbSet<L>(tailRe, tailIm, norm, tailOut);
    std::copy(tailOut, tailOut + (count - k), out + k);
  }
  if (!AllLanes(inRange) || !(norm >= 0.0f)) {
    for (std::size_t j = 0; j < count; ++j) {
      const float power = PowerOf(re[j], im[j], norm);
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
  using IV = typename IntLanes<L>::Vec;
  using A = Approx<V, IV>;
  typename M::Mask inRange = V{} == V{};
  std::size_t k = 0;
  for (; k + kSplitBlock <= count; k += kSplitBlock) {
    alignas(64) float expR[kSplitBlock];
    alignas(64) float expScale[kSplitBlock];
    alignas(64) float sinR[kSplitBlock];
    alignas(64) std::int32_t octant[kSplitBlock];
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      const V a = LoadLanes<L>(logMag + k + b);
      const V p = LoadLanes<L>(phase + k + b);
      inRange &= InPolarRange<V, IV>(a, p);
      V r, scale;
      A::ExpReduce(a, r, scale);
      StoreLanes<L>(expR + b, r);
      StoreLanes<L>(expScale + b, scale);
      IV j;
      A::SinCosReduce(p, r, j);
      StoreLanes<L>(sinR + b, r);
      std::memcpy(octant + b, &j, sizeof j);
    }
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      StoreLanes<L>(expR + b, A::ExpPoly(LoadLanes<L>(expR + b), LoadLanes<L>(expScale + b)));
    }
    for (std::size_t b = 0; b < kSplitBlock; b += L) {
      IV j;
      std::memcpy(&j, octant + b, sizeof j);
      V s, c;
      A::SinCosPoly(LoadLanes<L>(phase + k + b), LoadLanes<L>(sinR + b), j, s, c);
      const V r = LoadLanes<L>(expR + b);
      StoreLanes<L>(outRe + k + b, r * c);
      StoreLanes<L>(outIm + k + b, r * s);
    }
  }
  for (; k + L <= count; k += L) {
    inRange = inRange & PolarToRectSet<L>(logMag + k, phase + k, outRe + k, outIm + k);
  }
  if (k < count) {
    // The last few bins in one vector too, padded with in-range lanes.
    alignas(64) float tailMag[L] = {};
    alignas(64) float tailPhase[L] = {};
    alignas(64) float tailRe[L];
    alignas(64) float tailIm[L];
    std::copy(logMag + k, logMag + count, tailMag);
    std::copy(phase + k, phase + count, tailPhase);
    inRange = inRange & PolarToRectSet<L>(tailMag, tailPhase, tailRe, tailIm);
    std::copy(tailRe, tailRe + (count - k), outRe + k);
    std::copy(tailIm, tailIm + (count - k), outIm + k);
  }
  if (!AllLanes(inRange)) {
    for (std::size_t j = 0; j < count; ++j) {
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
