// Analysis and detection of the smoother engine: the long and short power
// spectra of the channel mean, each bin's prominence over its neighbourhood, and
// the smoothed attenuation per bin that the kernel design turns into a filter.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/SmootherSimd.h"
#include "dsp/SmootherEngine.h"
#include "dsp/SmootherMath.h"

#if ELV_SIMD_MULTIVERSION && ELV_SIMD_MAX_LEVEL >= 3
#include <immintrin.h>  // the AVX2 prominence windows only
#endif

namespace elvarossine::dsp {

namespace {

constexpr float kEmptySideMean = -1e9f;
constexpr float kMaxTargetDb = 20.0f;
constexpr float kSilentAttenuation = 0.000001f;

constexpr std::size_t kPrefixGroup = 8;

// peak[v ... v+7] = the largest of window[v + j], j = 0 ... 2R, taken in ascending j; L
// bins side by side.
template <std::size_t L, std::size_t R>
inline __attribute__((always_inline)) void PeakEight(const float* window, float* peak) {
  using V = typename Lanes<L>::Vec;
  for (std::size_t v = 0; v < kPrefixGroup; v += L) {
    V best = LoadLanes<L>(window + v);
#pragma GCC unroll 10
    for (std::size_t j = 1; j <= 2 * R; ++j) {
      const V next = LoadLanes<L>(window + v + j);
      best = best < next ? next : best;
    }
    StoreLanes<L>(peak + v, best);
  }
}

// peak[k ... k+7] (those below bins) = the largest level within R bins of each, clipped at
// the ends, taken in ascending bin order. Where the window reaches past an end, it is read
// from a copy that repeats the edge bin: a value that the maximum has already taken in
// changes nothing (not even a NaN or a signed zero), so this equals the clipped window.
template <std::size_t L, std::size_t R>
inline __attribute__((always_inline)) void PeakGroup(const float* level, std::size_t bins, std::size_t k,
                                                     float* peak) {
  if (k >= R && k + kPrefixGroup + R <= bins) {
    PeakEight<L, R>(level + k - R, peak + k);
    return;
  }
  constexpr std::size_t kWindow = kPrefixGroup + 2 * R;
  alignas(32) float window[kWindow];
  for (std::size_t i = 0; i < kWindow; ++i) {
    const long at = static_cast<long>(k + i) - static_cast<long>(R);
    window[i] = level[std::clamp(at, 0L, static_cast<long>(bins) - 1)];
  }
  alignas(32) float group[kPrefixGroup];
  PeakEight<L, R>(window, group);
  std::copy(group, group + std::min(kPrefixGroup, bins - k), peak + k);
}

// Peak filters and prefix sums of both grids, eight bins at a time: a(k) = the largest long
// level within 5 bins of k, prefix[k+1] = prefix[k] + a(k), and the same on the short grid
// within 1 bin. Each prefix sum is one serial chain of additions; the peak filters and the
// short chain run in its shadow.
ELV_SIMD_BODY void PeakPrefixSumsBody(const float* longLevel, float* longPeak, float* longPrefix,
                                      const float* shortLevel, float* shortPeak, float* shortPrefix) {
  // As wide as the registers: the baseline's comparisons and selections of wider vectors
  // would go lane by lane.
  constexpr std::size_t L = kLevel >= SimdLevel::kAvx ? 8 : 4;
  constexpr std::size_t kLongRadius = 5;
  constexpr std::size_t kShortRadius = 1;
  float longSum = 0.0f;
  float shortSum = 0.0f;
  longPrefix[0] = longSum;
  shortPrefix[0] = shortSum;
  std::size_t k = 0;
  for (; k + kPrefixGroup < kSmootherShortBins; k += kPrefixGroup) {
    PeakGroup<L, kLongRadius>(longLevel, kSmootherLongBins, k, longPeak);
    PeakGroup<L, kShortRadius>(shortLevel, kSmootherShortBins, k, shortPeak);
    for (std::size_t i = k; i < k + kPrefixGroup; ++i) {
      longSum += longPeak[i];
      shortSum += shortPeak[i];
      longPrefix[i + 1] = longSum;
      shortPrefix[i + 1] = shortSum;
    }
  }
  PeakGroup<L, kShortRadius>(shortLevel, kSmootherShortBins, k, shortPeak);
  for (std::size_t i = k; i < kSmootherShortBins; ++i) {
    shortSum += shortPeak[i];
    shortPrefix[i + 1] = shortSum;
  }
  for (; k < kSmootherLongBins; k += kPrefixGroup) {
    PeakGroup<L, kLongRadius>(longLevel, kSmootherLongBins, k, longPeak);
    for (std::size_t i = k; i < std::min(k + kPrefixGroup, kSmootherLongBins); ++i) {
      longSum += longPeak[i];
      longPrefix[i + 1] = longSum;
    }
  }
}
ELV_SIMD_FUNCTION(void, PeakPrefixSums,
                  (const float* longLevel, float* longPeak, float* longPrefix, const float* shortLevel,
                   float* shortPeak, float* shortPrefix),
                  (longLevel, longPeak, longPrefix, shortLevel, shortPeak, shortPrefix))

// prominence[i] = level[i] - reference, the reference being the larger of the
// mean prefix-summed levels of the left and right parts (an empty part counts
// as -1e9; with both parts empty the bin's own level, so the prominence is 0).
// Eight bins side by side, each divided exactly as the scalar division.
struct RangeView {
  const std::int32_t* leftBegin;
  const std::int32_t* leftEnd;
  const std::int32_t* rightBegin;
  const std::int32_t* rightEnd;
  const float* leftCount;
  const float* rightCount;
  const std::int32_t* windowBase;
  const std::int32_t* windowLane;
  const std::uint8_t* windowFits;
  std::size_t bins;
};

template <std::size_t N>
RangeView ViewOf(const NeighbourTable<N>& table) {
  return {table.leftBegin.data(),  table.leftEnd.data(),    table.rightBegin.data(),
          table.rightEnd.data(),   table.left.data(),       table.right.data(),
          table.windowBase.data(), table.windowLane.data(), table.windowFits.data(),
          N};
}

using Vec8 = Lanes<8>::Vec;

// The prominence of eight bins from the sums of their two parts.
inline __attribute__((always_inline)) void ProminenceEight(const RangeView& r, std::size_t i, Vec8 leftSum,
                                                           Vec8 rightSum, const float* level,
                                                           float* prominence) {
  const Vec8 leftCount = LoadLanes<8>(r.leftCount + i);
  const Vec8 rightCount = LoadLanes<8>(r.rightCount + i);
  const Vec8 own = LoadLanes<8>(level + i);
  const Vec8 empty = Vec8{} + kEmptySideMean;
  const Vec8 left = leftCount > 0.0f ? leftSum / leftCount : empty;
  const Vec8 right = rightCount > 0.0f ? rightSum / rightCount : empty;
  Vec8 reference = left < right ? right : left;
  reference = ((leftCount > 0.0f) | (rightCount > 0.0f)) ? reference : own;
  StoreLanes<8>(prominence + i, own - reference);
}

// The sums of the two parts of eight bins, their indices read one by one.
inline __attribute__((always_inline)) void GatherSums(const RangeView& r, std::size_t i, const float* prefix,
                                                      Vec8& leftSum, Vec8& rightSum) {
  for (std::size_t lane = 0; lane < 8; ++lane) {
    leftSum[lane] = prefix[r.leftEnd[i + lane]] - prefix[r.leftBegin[i + lane]];
    rightSum[lane] = prefix[r.rightEnd[i + lane]] - prefix[r.rightBegin[i + lane]];
  }
}

// Inline in each instruction set's code: a call from a vector variant into the baseline's code
// of this one bin per grid cost more than the bin itself.
inline __attribute__((always_inline)) void ProminenceTail(const RangeView& r, std::size_t i, const float* prefix,
                                                          const float* level, float* prominence) {
  for (; i < r.bins; ++i) {
    const float leftCount = r.leftCount[i];
    const float rightCount = r.rightCount[i];
    const float leftSum = prefix[r.leftEnd[i]] - prefix[r.leftBegin[i]];
    const float rightSum = prefix[r.rightEnd[i]] - prefix[r.rightBegin[i]];
    const float left = leftCount > 0.0f ? leftSum / leftCount : kEmptySideMean;
    const float right = rightCount > 0.0f ? rightSum / rightCount : kEmptySideMean;
    const float reference = leftCount > 0.0f || rightCount > 0.0f ? std::max(left, right) : level[i];
    prominence[i] = level[i] - reference;
  }
}

#if ELV_SIMD_MULTIVERSION && ELV_SIMD_MAX_LEVEL >= 3
// The prefix sums at four indices of one kind in each half of the vector: per half the 8
// sums from its base in one register, permuted across the lanes by the control, and the
// lower half of the first permutation joined with the upper half of the second.
__attribute__((target("avx2"), always_inline)) inline __m256 PrefixWindow(const float* prefix,
                                                                       const std::int32_t* base,
                                                                       const std::int32_t* lane) {
  const __m256i control = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lane));
  const __m256 first = _mm256_permutevar8x32_ps(_mm256_loadu_ps(prefix + base[0]), control);
  const __m256 second = _mm256_permutevar8x32_ps(_mm256_loadu_ps(prefix + base[1]), control);
  return _mm256_blend_ps(first, second, 0xf0);
}

// The vector groups of Prominence with their sums fetched by PrefixWindow where the
// indices fit, otherwise one by one.
__attribute__((target("avx2"))) void ProminenceWindowsOnAvx2(const RangeView& ranges, const float* prefix,
                                                             const float* level, float* prominence) {
  // A local copy: the stores to prominence cannot change it, so its pointers stay in registers.
  const RangeView r = ranges;
  std::size_t i = 0;
  for (; i + 8 <= r.bins; i += 8) {
    Vec8 left, right;
    if (r.windowFits[i / 8] != 0) {
      const std::int32_t* base = r.windowBase + i;      // eight per group of eight bins
      const std::int32_t* lane = r.windowLane + 4 * i;  // 32 per group
      const __m256 leftSum =
          _mm256_sub_ps(PrefixWindow(prefix, base + 2, lane + 8), PrefixWindow(prefix, base, lane));
      const __m256 rightSum =
          _mm256_sub_ps(PrefixWindow(prefix, base + 6, lane + 24), PrefixWindow(prefix, base + 4, lane + 16));
      std::memcpy(&left, &leftSum, sizeof left);
      std::memcpy(&right, &rightSum, sizeof right);
    } else {
      GatherSums(r, i, prefix, left, right);
    }
    ProminenceEight(r, i, left, right, level, prominence);
  }
  ProminenceTail(r, i, prefix, level, prominence);
}
#endif

ELV_SIMD_BODY void ProminenceBody(const RangeView& r, const float* prefix, const float* level,
                                  float* prominence) {
#if ELV_SIMD_MULTIVERSION && ELV_SIMD_MAX_LEVEL >= 3
  if constexpr (kLevel >= SimdLevel::kAvx2) {
    ProminenceWindowsOnAvx2(r, prefix, level, prominence);
    return;
  }
#endif
  std::size_t i = 0;
  for (; i + 8 <= r.bins; i += 8) {
    Vec8 leftSum, rightSum;
    GatherSums(r, i, prefix, leftSum, rightSum);
    ProminenceEight(r, i, leftSum, rightSum, level, prominence);
  }
  ProminenceTail(r, i, prefix, level, prominence);
}

ELV_SIMD_FUNCTION(void, Prominence,
                  (const RangeView& r, const float* prefix, const float* level, float* prominence),
                  (r, prefix, level, prominence))

struct DetectionStep {
  float* prominence;  // in: the long grid's own prominence; out: after the blend
  const float* shortProminence;
  const float* blend;
  const float* threshold;
  const float* curve;
  const float* depthMap;
  const float* attack;
  const float* release;
  float* attenuation;
  float depth;
};

// Per bin: blend in the short view (the short prominence linearly interpolated onto the long
// grid: long bin k lies at short position x = k/4, between short bins j = min(floor(x), 255) and
// j + 1, at the fraction x - j), soft knee over the threshold, the target
// (limited to 20 dB) and one attack/release step of the attenuation. Bins are
// independent, so they run side by side with the scalar operations; in three steps, each
// over a block of bins before the next, so that the processor overlaps the short chains
// of many bins (one bin's whole computation is a long chain of dependent operations).
template <typename T, typename Select>
inline __attribute__((always_inline)) T BlendedProminence(T p, T s, T blend, Select select) {
  return select(blend > 0.0f, p + (s - p) * blend, p);
}

template <typename T, typename Select>
inline __attribute__((always_inline)) T TargetOf(T m, T curve, T depthMap, float depth, Select select) {
  const T rising = (m + 3.0f) * (m + 3.0f) / 12.0f;
  T knee = select(m < 3.0f, rising, m);
  knee = select(m <= -3.0f, T{} * 0.0f, knee);
  T target = knee * depth * 6.0f * curve * depthMap;
  return select(kMaxTargetDb < target, T{} + kMaxTargetDb, target);
}

template <typename T, typename Select>
inline __attribute__((always_inline)) T SmoothedAttenuation(T target, T a, T attack, T release, Select select) {
  const T coef = select(target > a, attack, release);
  a = a + (target - a) * coef;
  // Below the floor the attenuation is exactly 0. A NaN (from non-finite input)
  // counts as 0 too, so the smoothing recovers once the input is finite again.
  return select(a >= kSilentAttenuation, a, T{} * 0.0f);
}

constexpr std::size_t kDetectBlock = 64;
constexpr std::size_t kLongPerShort = 4;

// The blend of long bins at ... at + L - 1 (at a multiple of 4), which lie on short bins
// at / 4 ... (at + L) / 4 - 1: the interpolation's base and step of each in four lanes, beside
// the fractions q / 4 of its long bins q = 0 ... 3 (exact).
template <std::size_t L>
inline __attribute__((always_inline)) void BlendLanes(const DetectionStep& d, std::size_t at, float* margin) {
  using V = typename Lanes<L>::Vec;
  const auto select = [](auto mask, V a, V b) { return mask ? a : b; };
  const float* onShort = d.shortProminence + at / kLongPerShort;
  const float base0 = onShort[0];
  const float step0 = onShort[1] - base0;
  V base, step, fraction;
  if constexpr (L == 8) {
    const float base1 = onShort[1];
    const float step1 = onShort[2] - base1;
    base = V{base0, base0, base0, base0, base1, base1, base1, base1};
    step = V{step0, step0, step0, step0, step1, step1, step1, step1};
    fraction = V{0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f};
  } else {
    static_assert(L == kLongPerShort);
    base = V{base0, base0, base0, base0};
    step = V{step0, step0, step0, step0};
    fraction = V{0.0f, 0.25f, 0.5f, 0.75f};
  }
  const V p = BlendedProminence(LoadLanes<L>(d.prominence + at), base + step * fraction, LoadLanes<L>(d.blend + at),
                                select);
  StoreLanes<L>(d.prominence + at, p);
  StoreLanes<L>(margin, p - LoadLanes<L>(d.threshold + at));
}

ELV_SIMD_BODY float BlendAndSmoothBody(const DetectionStep& step, std::size_t bins) {
  // A local copy: the stores to the arrays cannot change it, so its pointers stay in registers.
  const DetectionStep d = step;
  // As wide as the registers: the baseline's selections of wider vectors would go lane by lane.
  constexpr std::size_t L = kLevel >= SimdLevel::kAvx ? 8 : 4;
  using V = typename Lanes<L>::Vec;
  const auto vectorSelect = [](auto mask, V a, V b) { return mask ? a : b; };
  const auto scalarSelect = [](bool mask, float a, float b) { return mask ? a : b; };
  V levels = {};
  std::size_t k = 0;
  for (; k + kDetectBlock <= bins; k += kDetectBlock) {
    alignas(32) float margin[kDetectBlock];
    alignas(32) float target[kDetectBlock];
    for (std::size_t b = 0; b < kDetectBlock; b += L) {
      BlendLanes<L>(d, k + b, margin + b);
    }
    for (std::size_t b = 0; b < kDetectBlock; b += L) {
      StoreLanes<L>(target + b, TargetOf(LoadLanes<L>(margin + b), LoadLanes<L>(d.curve + k + b),
                                         LoadLanes<L>(d.depthMap + k + b), d.depth, vectorSelect));
    }
    for (std::size_t b = 0; b < kDetectBlock; b += L) {
      const V a = SmoothedAttenuation(LoadLanes<L>(target + b), LoadLanes<L>(d.attenuation + k + b),
                                      LoadLanes<L>(d.attack + k + b), LoadLanes<L>(d.release + k + b),
                                      vectorSelect);
      StoreLanes<L>(d.attenuation + k + b, a);
      levels = levels < a ? a : levels;
    }
  }
  // The largest attenuation, taken lane by lane (a maximum does not depend on the order).
  float level = 0.0f;
  for (std::size_t lane = 0; lane < L; ++lane) {
    level = std::max(level, levels[lane]);
  }
  for (; k < bins; ++k) {
    const std::size_t j = std::min(k / kLongPerShort, kSmootherShortBins - 2);
    const float base = d.shortProminence[j];
    const float step = d.shortProminence[j + 1] - base;
    const float shortOnLong = base + step * (static_cast<float>(static_cast<int>(k - kLongPerShort * j)) * 0.25f);
    const float p = BlendedProminence(d.prominence[k], shortOnLong, d.blend[k], scalarSelect);
    d.prominence[k] = p;
    const float target = TargetOf(p - d.threshold[k], d.curve[k], d.depthMap[k], d.depth, scalarSelect);
    const float a = SmoothedAttenuation(target, d.attenuation[k], d.attack[k], d.release[k], scalarSelect);
    d.attenuation[k] = a;
    level = std::max(level, a);
  }
  return level;
}
ELV_SIMD_FUNCTION(float, BlendAndSmooth, (const DetectionStep& d, std::size_t bins),
                  (d, bins))

}  // namespace

void SmootherEngine::Analyze() {
  // mMonoPos addresses the oldest sample: the last 2048 samples in time order.
  mFftAnalysis.ForwardOfWindowedRing(mMonoRing.data(), kSmootherLongSize, mMonoPos, mWindow2048.data(),
                                     mLongRe.data(), mLongIm.data());
  PowerToDb(mLongRe.data(), mLongIm.data(), mWindowNorm2048, mLevelDb2048.data(), kSmootherLongBins);

  mFft512.ForwardOfWindowedRing(mMonoRing.data(), kSmootherLongSize, mMonoPos + kSmootherLongSize - kSmootherShortSize,
                                mWindow512.data(), mShortRe.data(), mShortIm.data());
  PowerToDb(mShortRe.data(), mShortIm.data(), mWindowNorm512, mLevelDb512.data(), kSmootherShortBins);
}

void SmootherEngine::Detect() {
  PeakPrefixSums(mLevelDb2048.data(), mPeakScratch.data(), mLongPrefix.data(), mLevelDb512.data(),
                 mShortPeakScratch.data(), mShortPrefix.data());
  Prominence(ViewOf(mShortTable), mShortPrefix.data(), mLevelDb512.data(), mShortProminence.data());
  Prominence(ViewOf(mLongTable), mLongPrefix.data(), mLevelDb2048.data(), mProminence.data());

  DetectionStep step{mProminence.data(), mShortProminence.data(), mBlend.data(), mThresholdMap.data(),
                     mCurve.data(), mDepthMap.data(), mAttackCoef.data(), mReleaseCoef.data(),
                     mAttenuation.data(), mSettings.depth};
  mLevel = BlendAndSmooth(step, kSmootherLongBins);
  mFrameCounter += 1;
}

}  // namespace elvarossine::dsp
