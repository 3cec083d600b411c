// Kernel design of the smoother engine: the smoothed attenuation becomes the log
// magnitude of a minimum-phase filter by the homomorphic method (real cepstrum,
// folded onto positive quefrencies), which InstallKernel turns into 512 taps.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/SmootherSimd.h"
#include "dsp/SmootherEngine.h"
#include "dsp/SmootherMath.h"

namespace elvarossine::dsp {

namespace {

constexpr std::size_t kTaperStart = kKernelTaps - kKernelTaperLength;
constexpr long kLastBin = static_cast<long>(kSmootherLongBins) - 1;

// sum(k) = sum over j = -w ... w, ascending, of (w + 1 - |j|) * a[clamp(k + j)]; w =
// halfWidth[k]. The smoothed value is sum(k) / (w + 1)^2; with AVX2 the divisions run in a
// pass of their own, so that the chains of additions do not wait for them (the baseline
// gains nothing from it and divides at once).
float SmoothBinSum(const float* a, long k, long w) {
  float sum = 0.0f;
  for (long j = -w; j <= w; ++j) {
    const long at = std::clamp(k + j, 0L, kLastBin);
    sum += static_cast<float>(w + 1 - std::labs(j)) * a[at];
  }
  return sum;
}

// Eight neighbouring bins with half width W and no clamping, side by side, each
// lane with the scalar sum's operations in the scalar order.
template <long W, bool kDivide>
inline __attribute__((always_inline)) void SmoothEight(const float* a, long k, float* out) {
  using V = Lanes<8>::Vec;
  V sum = {};
#pragma GCC unroll 9
  for (long j = -W; j <= W; ++j) {
    sum += static_cast<float>(W + 1 - (j < 0 ? -j : j)) * LoadLanes<8>(a + k + j);
  }
  if constexpr (kDivide) {
    sum = sum / static_cast<float>((W + 1) * (W + 1));
  }
  StoreLanes<8>(out + k, sum);
}

// True when the eight bins from k on have half width w and their sums need no clamping.
// With AVX2 the eight widths are compared in one vector; the baseline would take a wide
// integer comparison apart lane by lane, so it tests them one by one.
template <SimdLevel kLevel>
inline bool EightWithoutClamping(const std::int32_t* halfWidth, long k, long w) {
  if (k < w || k + 7 + w > kLastBin || !(w == 2 || w == 3 || w == 4)) {
    return false;
  }
  if constexpr (kLevel >= SimdLevel::kAvx2) {
    using IntVec = __attribute__((vector_size(8 * sizeof(std::int32_t)))) std::int32_t;
    IntVec widths;
    std::memcpy(&widths, halfWidth + k, sizeof widths);
    const IntVec same = widths == static_cast<std::int32_t>(w);
    std::int64_t parts[4];
    std::memcpy(parts, &same, sizeof parts);
    return (parts[0] & parts[1] & parts[2] & parts[3]) == -1;
  } else {
    for (long lane = 0; lane < 8; ++lane) {
      if (halfWidth[k + lane] != w) {
        return false;
      }
    }
    return true;
  }
}

template <bool kDivide>
inline __attribute__((always_inline)) void SmoothEightOf(const float* a, long k, long w, float* out) {
  if (w == 2) {
    SmoothEight<2, kDivide>(a, k, out);
  } else if (w == 3) {
    SmoothEight<3, kDivide>(a, k, out);
  } else {
    SmoothEight<4, kDivide>(a, k, out);
  }
}

ELV_SIMD_BODY void SmoothAcrossBinsBody(const float* a, const std::int32_t* halfWidth, float* out) {
  constexpr bool kDivideAfter = kLevel >= SimdLevel::kAvx2;
  long k = 0;
  while (k < static_cast<long>(kSmootherLongBins)) {
    const long w = halfWidth[k];
    if (EightWithoutClamping<kLevel>(halfWidth, k, w)) {
      SmoothEightOf<!kDivideAfter>(a, k, w, out);
      k += 8;
      continue;
    }
    // Eight bins from k on are cut by a change of the half width or by the top end: the
    // group of eight that ends on the last bin of this width that needs no clamping, which
    // recomputes some bins before k to the values they already have.
    long end = k;
    while (end - k < 7 && end + 1 + w <= kLastBin && halfWidth[end + 1] == w) {
      ++end;
    }
    if (end > k && EightWithoutClamping<kLevel>(halfWidth, end - 7, w)) {
      SmoothEightOf<!kDivideAfter>(a, end - 7, w, out);
      k = end + 1;
      continue;
    }
    out[k] = SmoothBinSum(a, k, w);
    if constexpr (!kDivideAfter) {
      out[k] = out[k] / static_cast<float>((w + 1) * (w + 1));
    }
    ++k;
  }
  if constexpr (!kDivideAfter) {
    return;
  }
  using V = Lanes<8>::Vec;
  using IntVec = __attribute__((vector_size(8 * sizeof(std::int32_t)))) std::int32_t;
  std::size_t i = 0;
  for (; i + 8 <= kSmootherLongBins; i += 8) {
    IntVec w;
    std::memcpy(&w, halfWidth + i, sizeof w);
    // (w + 1)^2 in float: exact, as the half widths are small integers.
    const V side = __builtin_convertvector(w, V) + 1.0f;
    const V weightSum = side * side;
    StoreLanes<8>(out + i, LoadLanes<8>(out + i) / weightSum);
  }
  for (; i < kSmootherLongBins; ++i) {
    const long w = halfWidth[i];
    out[i] = out[i] / static_cast<float>((w + 1) * (w + 1));
  }
}
ELV_SIMD_FUNCTION(void, SmoothAcrossBins, (const float* a, const std::int32_t* halfWidth, float* out),
                  (a, halfWidth, out))
// kernel[511 - l] = h[l] for l = 0 ... 511, the last 128 taps multiplied by the
// taper. Returns whether every tap is finite.
ELV_SIMD_BODY bool TaperAndReverseBody(const float* h, const float* taper, float* kernel) {
  using V = Lanes<8>::Vec;
  using M = decltype(V{} < V{});
  M finite = V{} == V{};
  for (std::size_t l = 0; l < kKernelTaps; l += 8) {
    V v = LoadLanes<8>(h + l);
    if (l >= kTaperStart) {
      v = v * LoadLanes<8>(taper + (l - kTaperStart));
    }
    finite &= (v - v) == V{};  // false for infinities and NaN
    StoreLanes<8>(kernel + kKernelTaps - 8 - l, ELV_SHUFFLE2(v, v, 7, 6, 5, 4, 3, 2, 1, 0));
  }
  bool all = true;
  for (std::size_t lane = 0; lane < 8; ++lane) {
    all = all && finite[lane] != 0;
  }
  return all;
}
ELV_SIMD_FUNCTION(bool, TaperAndReverse, (const float* h, const float* taper, float* kernel),
                  (h, taper, kernel))

// out[n] = 2 * in[n].
ELV_SIMD_BODY void DoubleBody(const float* in, std::size_t count, float* out) {
  std::size_t n = 0;
  for (; n + 8 <= count; n += 8) {
    StoreLanes<8>(out + n, 2.0f * LoadLanes<8>(in + n));
  }
  for (; n < count; ++n) {
    out[n] = 2.0f * in[n];
  }
}
ELV_SIMD_FUNCTION(void, Double, (const float* in, std::size_t count, float* out),
                  (in, count, out))

// Log magnitude of the gain 10^(-s/20), in nepers: -max(0, s) * ln(10)/20.
ELV_SIMD_BODY void LogMagnitudeBody(const float* smoothed, float dbToNeper, float* out) {
  using V = Lanes<8>::Vec;
  std::size_t k = 0;
  for (; k + 8 <= kSmootherLongBins; k += 8) {
    const V v = LoadLanes<8>(smoothed + k);
    const V positive = V{} < v ? v : V{};
    StoreLanes<8>(out + k, -positive * dbToNeper);
  }
  for (; k < kSmootherLongBins; ++k) {
    out[k] = -std::max(0.0f, smoothed[k]) * dbToNeper;
  }
}
ELV_SIMD_FUNCTION(void, LogMagnitude, (const float* smoothed, float dbToNeper, float* out),
                  (smoothed, dbToNeper, out))

}  // namespace

void BuildKernelTaper(float* taper) {
  constexpr float pi = 3.1415927f;
  for (std::size_t i = 0; i < kKernelTaperLength; ++i) {
    taper[i] = 0.5f + 0.5f * std::cos(static_cast<float>(i) * (1.0f / 128.0f) * pi);
  }
}

void SmootherEngine::DesignKernel() {
  SmoothAcrossBins(mAttenuation.data(), mSmoothHalfWidth.data(), mSmoothedAttenuation.data());

  constexpr float dbToNeper = 0.11512925464970228f;  // ln(10) / 20
  LogMagnitude(mSmoothedAttenuation.data(), dbToNeper, mLogMagnitude.data());
  mFftDesign.Inverse(mLogMagnitude.data(), mZeroImag.data(), mCepstrum.data());

  constexpr std::size_t half = kSmootherLongSize / 2;
  mFoldedCepstrum[0] = mCepstrum[0];
  Double(mCepstrum.data() + 1, half - 1, mFoldedCepstrum.data() + 1);
  mFoldedCepstrum[half] = mCepstrum[half];
  std::fill(mFoldedCepstrum.begin() + half + 1, mFoldedCepstrum.end(), 0.0f);

  mFftDesign.ForwardOfLowerHalf(mFoldedCepstrum.data(), mMinPhaseLogMag.data(), mMinPhasePhase.data());
}

void SmootherEngine::InstallKernel() {
  mPrevKernel = mKernel;
  mPrevKernelIsIdentity = mKernelIsIdentity;
  if (mQuiet) {
    if (!mKernelIsIdentity) {
      SetIdentityKernel(mKernel.data());
    }
    mKernelIsIdentity = true;
    return;
  }

  PolarToRect(mMinPhaseLogMag.data(), mMinPhasePhase.data(), mSpectrumRe.data(),
              mSpectrumIm.data(), kSmootherLongBins);
  // Only the first 512 samples of the impulse response become taps.
  mFftDesign.InverseFirstQuarter(mSpectrumRe.data(), mSpectrumIm.data(), mImpulse.data());

  const bool finite = TaperAndReverse(mImpulse.data(), mTaper.data(), mKernel.data());
  if (!finite) {
    SetIdentityKernel(mKernel.data());
  }
  mKernelIsIdentity = false;
}

}  // namespace elvarossine::dsp
