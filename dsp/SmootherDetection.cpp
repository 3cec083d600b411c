// Analysis and detection of the smoother engine: the long and short power
// spectra of the channel mean, each bin's prominence over its neighbourhood, and
// the smoothed attenuation per bin that the kernel design turns into a filter.

#include <algorithm>
#include <cmath>

#include "dsp/SmootherEngine.h"

namespace elvarossine::dsp {

namespace {

constexpr float kPowerFloor = 1e-20f;
constexpr float kEmptySideMean = -1e9f;
constexpr float kMaxTargetDb = 20.0f;
constexpr float kSilentAttenuation = 0.000001f;

void PowerDb(const float* re, const float* im, float norm, float* out, std::size_t bins) {
  for (std::size_t k = 0; k < bins; ++k) {
    out[k] = 10.0f * std::log10((im[k] * im[k] + re[k] * re[k]) * norm + kPowerFloor);
  }
}

// prefix[0] = 0; prefix[k+1] = prefix[k] + the largest level within radius of k.
void PeakPrefixSums(const float* level, std::size_t bins, std::size_t radius, float* prefix) {
  prefix[0] = 0.0f;
  for (std::size_t k = 0; k < bins; ++k) {
    const std::size_t lo = k >= radius ? k - radius : 0;
    const std::size_t hi = std::min(k + radius, bins - 1);
    float peak = level[lo];
    for (std::size_t j = lo + 1; j <= hi; ++j) {
      peak = std::max(peak, level[j]);
    }
    prefix[k + 1] = prefix[k] + peak;
  }
}

template <std::size_t N>
float Reference(const NeighbourRanges<N>& ranges, const float* prefix, std::size_t i,
                float ownLevel) {
  const std::uint64_t lb = ranges.leftBegin[i];
  const std::uint64_t le = ranges.leftEnd[i];
  const std::uint64_t rb = ranges.rightBegin[i];
  const std::uint64_t re = ranges.rightEnd[i];
  if (lb == le && rb == re) {
    return ownLevel;
  }
  const float left =
      le > lb ? (prefix[le] - prefix[lb]) / static_cast<float>(le - lb) : kEmptySideMean;
  const float right =
      re > rb ? (prefix[re] - prefix[rb]) / static_cast<float>(re - rb) : kEmptySideMean;
  return std::max(left, right);
}

float SoftKnee(float m) {
  if (m <= -3.0f) {
    return 0.0f;
  }
  if (m < 3.0f) {
    return (m + 3.0f) * (m + 3.0f) / 12.0f;
  }
  return m;
}

}  // namespace

void SmootherEngine::Analyze() {
  for (std::size_t i = 0; i < kSmootherLongSize; ++i) {
    mLongInput[i] = mMonoRing[(mMonoPos + i) % kSmootherLongSize] * mWindow2048[i];
  }
  mFftAnalysis.Forward(mLongInput.data(), mLongRe.data(), mLongIm.data());
  PowerDb(mLongRe.data(), mLongIm.data(), mWindowNorm2048, mLevelDb2048.data(), kSmootherLongBins);

  const std::size_t start = mMonoPos + kSmootherLongSize - kSmootherShortSize;
  for (std::size_t i = 0; i < kSmootherShortSize; ++i) {
    mShortInput[i] = mMonoRing[(start + i) % kSmootherLongSize] * mWindow512[i];
  }
  mFft512.Forward(mShortInput.data(), mShortRe.data(), mShortIm.data());
  PowerDb(mShortRe.data(), mShortIm.data(), mWindowNorm512, mLevelDb512.data(),
          kSmootherShortBins);
}

void SmootherEngine::Detect() {
  PeakPrefixSums(mLevelDb2048.data(), kSmootherLongBins, 5, mLongPrefix.data());
  PeakPrefixSums(mLevelDb512.data(), kSmootherShortBins, 1, mShortPrefix.data());

  for (std::size_t j = 0; j < kSmootherShortBins; ++j) {
    mShortProminence[j] =
        mLevelDb512[j] - Reference(mShortRanges, mShortPrefix.data(), j, mLevelDb512[j]);
  }

  const float depth = mSettings.depth;
  float level = 0.0f;
  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    float p = mLevelDb2048[k] - Reference(mLongRanges, mLongPrefix.data(), k, mLevelDb2048[k]);
    if (mBlend[k] > 0.0f) {
      const float x = static_cast<float>(k) * 0.25f;
      const std::size_t j = std::min<std::size_t>(static_cast<std::size_t>(x), 255);
      const float s = mShortProminence[j] +
                      (mShortProminence[j + 1] - mShortProminence[j]) * (x - static_cast<float>(j));
      p = p + (s - p) * mBlend[k];
    }
    mProminence[k] = p;
    const float m = p - mThresholdMap[k];
    const float target =
        std::min(SoftKnee(m) * depth * 6.0f * mCurve[k] * mDepthMap[k], kMaxTargetDb);
    float s = mAttenuation[k];
    const float coef = target > s ? mAttackCoef[k] : mReleaseCoef[k];
    s = s + (target - s) * coef;
    // Below the floor the attenuation is exactly 0. A NaN (from non-finite input)
    // counts as 0 too, so the smoothing recovers once the input is finite again.
    if (!(s >= kSilentAttenuation)) {
      s = 0.0f;
    }
    mAttenuation[k] = s;
    level = std::max(level, s);
  }
  mFrameCounter += 1;
  mLevel = level;
}

}  // namespace elvarossine::dsp
