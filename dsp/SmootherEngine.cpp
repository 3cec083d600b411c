#include "dsp/SmootherEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/SmootherNodeCurve.h"

namespace elvarossine::dsp {

namespace {

// NaN passes through both comparisons, so settings are made finite before they get here.
float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// Nearest integer, halves away from zero.
long Nearest(float v) { return std::lround(v); }

float SanitizedOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

bool SameNode(const SmootherNode& a, const SmootherNode& b) {
  return a.freqHz == b.freqHz && a.thresholdDb == b.thresholdDb && a.q == b.q && a.on == b.on &&
         a.depth == b.depth;
}

// The comparison is exact. A NaN never equals itself and would make two identical settings differ,
// so ApplySettings compares only after replacing non-finite values.
bool SameSettings(const SmootherSettings& a, const SmootherSettings& b) {
  if (!(a.depth == b.depth && a.detail == b.detail && a.attackMs == b.attackMs &&
        a.releaseMs == b.releaseMs)) {
    return false;
  }
  for (std::size_t i = 0; i < kSmootherNodeCount; ++i) {
    if (!SameNode(a.nodes[i], b.nodes[i])) {
      return false;
    }
  }
  return true;
}

template <std::size_t N>
void BuildTable(const NeighbourRanges<N>& ranges, NeighbourTable<N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    table.leftBegin[i] = static_cast<std::int32_t>(ranges.leftBegin[i]);
    table.leftEnd[i] = static_cast<std::int32_t>(ranges.leftEnd[i]);
    table.rightBegin[i] = static_cast<std::int32_t>(ranges.rightBegin[i]);
    table.rightEnd[i] = static_cast<std::int32_t>(ranges.rightEnd[i]);
    table.left[i] = static_cast<float>(static_cast<std::int64_t>(ranges.leftEnd[i] - ranges.leftBegin[i]));
    table.right[i] =
        static_cast<float>(static_cast<std::int64_t>(ranges.rightEnd[i] - ranges.rightBegin[i]));
  }
  // The prefix sums have N + 1 entries: a window starts at most 8 before their end.
  const std::int64_t lastStart = static_cast<std::int64_t>(N + 1 - kNeighbourWindow);
  const std::array<const std::uint64_t*, 4> kinds = {ranges.leftBegin.data(), ranges.leftEnd.data(),
                                                     ranges.rightBegin.data(), ranges.rightEnd.data()};
  constexpr std::size_t half = kNeighbourGroup / 2;
  for (std::size_t g = 0; g < NeighbourTable<N>::kGroups; ++g) {
    table.windowFits[g] = 1;
    for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
      const std::uint64_t* index = kinds[kind] + g * kNeighbourGroup;
      for (std::size_t lane = 0; lane < kNeighbourGroup; ++lane) {
        const std::int64_t base = std::min(static_cast<std::int64_t>(index[lane / half * half]), lastStart);
        table.windowBase[8 * g + 2 * kind + lane / half] = static_cast<std::int32_t>(base);
        const std::int64_t offset = static_cast<std::int64_t>(index[lane]) - base;
        if (offset < 0 || offset >= static_cast<std::int64_t>(kNeighbourWindow)) {
          table.windowFits[g] = 0;
        }
        table.windowLane[kNeighbourGroup * (4 * g + kind) + lane] = static_cast<std::int32_t>(offset & 7);
      }
    }
  }
}

// Fills half-open ranges on both sides of each bin, from e octaves out to d octaves, leaving a
// core around the bin uncovered. With d = 1, e = 0.24 and minCore = 6, bin 100 gets left [50, 85)
// and right [119, 201).
template <std::size_t N>
void BuildRanges(NeighbourRanges<N>& ranges, float sampleRate, float inverseSize, float d,
                 float e, long minCore) {
  const long last = static_cast<long>(N);  // one past the last prefix-sum index in use
  const float delta = sampleRate * inverseSize;
  const float down = std::exp2(-d);
  const float up = std::exp2(d);
  const float innerDown = std::exp2(-e);
  const float innerUp = std::exp2(e);
  ranges.leftBegin[0] = ranges.leftEnd[0] = ranges.rightBegin[0] = ranges.rightEnd[0] = 1;
  for (std::size_t i = 1; i < N; ++i) {
    const float f = static_cast<float>(i) * sampleRate * inverseSize;
    long outerLo = Nearest(down * f / delta);
    long outerHi = Nearest(up * f / delta);
    long innerLo = Nearest(innerDown * f / delta);
    long innerHi = Nearest(innerUp * f / delta);
    const long bin = static_cast<long>(i);
    // At low bins the octave distances round to almost nothing, so the core is at least minCore
    // bins each way and each side at least two bins wide before clamping. Bin 10 with the values
    // above gets [2, 4) and [17, 21).
    innerLo = std::min(innerLo, bin - minCore);
    innerHi = std::max(innerHi, bin + minCore);
    outerLo = std::min(outerLo, innerLo - 2);
    outerHi = std::max(outerHi, innerHi + 2);
    // Clamping both ends to the same limits keeps their order, so a side that falls off the
    // spectrum becomes empty instead of negative. Index 0 never enters a range.
    ranges.leftBegin[i] = static_cast<std::uint64_t>(std::clamp(outerLo, 1L, last));
    ranges.leftEnd[i] = static_cast<std::uint64_t>(std::clamp(innerLo, 1L, last));
    ranges.rightBegin[i] = static_cast<std::uint64_t>(std::clamp(innerHi + 1, 1L, last));
    ranges.rightEnd[i] = static_cast<std::uint64_t>(std::clamp(outerHi + 1, 1L, last));
  }
}

// Dividing by size, not size - 1, makes the window periodic: it starts at 0 and reaches 1 at size
// / 2. norm is the reciprocal of the summed squares, 1/192 for a size of 512.
void BuildHannWindow(float* window, std::size_t size, float& norm) {
  const float inverse = 1.0f / static_cast<float>(size);
  float sumSquares = 0.0f;
  for (std::size_t i = 0; i < size; ++i) {
    const float w = 0.5f - 0.5f * std::cos(static_cast<float>(i) * 6.2831855f * inverse);
    window[i] = w;
    sumSquares += w * w;
  }
  norm = 1.0f / sumSquares;
}

}  // namespace

// Kernels are stored time-reversed, so the last tap meets the newest sample and a lone 1 there
// passes the signal without delay.
void SetIdentityKernel(float* kernel) {
  std::fill(kernel, kernel + kKernelTaps - 1, 0.0f);
  kernel[kKernelTaps - 1] = 1.0f;
}

SmootherEngine::SmootherEngine() {
  mCurveFreqHz = {200.0f, 500.0f, 1000.0f, 2000.0f, 3000.0f, 4000.0f, 6000.0f, 8000.0f};
  mCurveWeight = {0.3633f, 0.3320f, 0.3086f, 0.7800f, 0.7617f, 0.8008f, 0.6445f, 0.5977f};
  mFftAnalysis.Init();
  mFftDesign.Init();
  mFft512.Init();
  BuildKernelTaper(mTaper.data());
  BuildSmoothingRuns(mSmoothHalfWidth.data(), mSmoothRuns);
}

void SmootherEngine::SetSampleRate(double sampleRate) {
  // Infinity would poison every table; it counts as a bad rate like 0 and NaN.
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate) ||
      !std::isfinite(static_cast<float>(sampleRate))) {
    sampleRate = 48000.0;
  }
  mSampleRate = static_cast<float>(sampleRate);

  BuildHannWindow(mWindow2048.data(), kSmootherLongSize, mWindowNorm2048);
  BuildHannWindow(mWindow512.data(), kSmootherShortSize, mWindowNorm512);

  std::array<float, kSmootherCurvePoints> curveLog2{};
  for (std::size_t j = 0; j < kSmootherCurvePoints; ++j) {
    curveLog2[j] = std::log2(mCurveFreqHz[j]);
  }
  const float binWidthScale = 1.0f / static_cast<float>(kSmootherLongSize);
  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    const float f = std::max(1.0f, static_cast<float>(k) * mSampleRate * binWidthScale);
    const float l = std::log2(f);
    mBinLog2Freq[k] = l;

    float curve = mCurveWeight[kSmootherCurvePoints - 1];
    if (l <= curveLog2[0]) {
      curve = mCurveWeight[0] * Clamp(l - (curveLog2[0] - 1.0f), 0.0f, 1.0f);
    } else {
      for (std::size_t j = 1; j < kSmootherCurvePoints; ++j) {
        if (curveLog2[j] >= l) {
          curve = mCurveWeight[j - 1] + (l - curveLog2[j - 1]) / (curveLog2[j] - curveLog2[j - 1]) *
                                            (mCurveWeight[j] - mCurveWeight[j - 1]);
          break;
        }
      }
    }
    mCurve[k] = curve;

    mAttackScale[k] = Clamp(std::pow(2000.0f / f, mAttackExponent), 0.5f, 3.0f);
    mReleaseScale[k] = Clamp(std::pow(2000.0f / f, mReleaseExponent), 0.5f, 3.0f);
    const float x = Clamp(std::log2(f / 1500.0f) / std::log2(2.0f), 0.0f, 1.0f);
    mBlend[k] = (3.0f - 2.0f * x) * x * x;
    mSmoothHalfWidth[k] = static_cast<std::int32_t>(Nearest(2.0f * mBlend[k]) + 2);
  }
  BuildSmoothingRuns(mSmoothHalfWidth.data(), mSmoothRuns);
  mSettingsApplied = false;
  Reset();
}

void SmootherEngine::ApplySettings(const SmootherSettings& settings) {
  // Built here rather than as a function-local static, whose first use would
  // take the runtime's initialisation lock on the audio thread.
  const SmootherSettings kDefaults;
  SmootherSettings copy = settings;
  copy.depth = SanitizedOr(copy.depth, kDefaults.depth);
  copy.detail = SanitizedOr(copy.detail, kDefaults.detail);
  copy.attackMs = SanitizedOr(copy.attackMs, kDefaults.attackMs);
  copy.releaseMs = SanitizedOr(copy.releaseMs, kDefaults.releaseMs);
  for (std::size_t i = 0; i < kSmootherNodeCount; ++i) {
    SmootherNode& node = copy.nodes[i];
    const SmootherNode& fallback = kDefaults.nodes[i];
    node.freqHz = SanitizedOr(node.freqHz, fallback.freqHz);
    node.thresholdDb = SanitizedOr(node.thresholdDb, fallback.thresholdDb);
    node.q = SanitizedOr(node.q, fallback.q);
    node.depth = SanitizedOr(node.depth, fallback.depth);
  }
  if (mSettingsApplied && SameSettings(copy, mSettings)) {
    return;
  }
  mSettings = copy;
  mSettings.depth = Clamp(mSettings.depth, 0.0f, 1.0f);
  mSettings.detail = Clamp(mSettings.detail, 0.0f, 1.0f);

  BuildNodeMaps();

  // Negative on purpose: 1 - exp(-hop / time) then lies between 0 and 1, about 0.63 when the time
  // equals one hop. The floors on the times keep the divisor above zero.
  const float hopSeconds = -static_cast<float>(kSmootherHop) / mSampleRate;
  const float attackMs = std::max(0.1f, mSettings.attackMs);
  const float releaseMs = std::max(1.0f, mSettings.releaseMs);
  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    mAttackCoef[k] = 1.0f - std::exp(hopSeconds / (attackMs * 0.001f * mAttackScale[k]));
    mReleaseCoef[k] = 1.0f - std::exp(hopSeconds / (releaseMs * 0.001f * mReleaseScale[k]));
  }
  BuildNeighbourRanges();
  mSettingsApplied = true;
}

void SmootherEngine::BuildNodeMaps() {
  const SmootherNodeCurve curve(mSettings.nodes);
  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    SmootherNodeWeights weight{};
    mThresholdMap[k] = curve.ThresholdDb(mBinLog2Freq[k], &weight);

    float pull = 0.0f;
    float weightedDepth = 0.0f;
    for (std::size_t n = 0; n < kSmootherNodeCount; ++n) {
      if (!mSettings.nodes[n].on) {
        continue;
      }
      const float c = weight[n] * (kSmootherNeutralThresholdDb - curve.NodeThresholdDb(n));
      pull += c;
      weightedDepth += c * Clamp(mSettings.nodes[n].depth, 0.0f, 1.0f);
    }
    const float m = pull > 0.000001f ? weightedDepth / pull : 1.0f;
    mDepthMap[k] = m * Clamp((kSmootherNeutralThresholdDb - mThresholdMap[k]) / 6.0f, 0.0f, 1.0f);
  }
}

void SmootherEngine::BuildNeighbourRanges() {
  const float d = std::pow(0.125f, mSettings.detail);
  const float e = (d + d) * 0.12f;
  BuildRanges(mLongRanges, mSampleRate, 1.0f / static_cast<float>(kSmootherLongSize), d, e, 6);
  BuildRanges(mShortRanges, mSampleRate, 1.0f / static_cast<float>(kSmootherShortSize), d, e, 2);
  BuildTable(mLongRanges, mLongTable);
  BuildTable(mShortRanges, mShortTable);
}

void SmootherEngine::Reset() {
  mMonoRing.fill(0.0f);
  for (auto& history : mChannelHistory) {
    history.fill(0.0f);
  }
  mShortProminence.fill(0.0f);
  mProminence.fill(0.0f);
  mAttenuation.fill(0.0f);
  // Taps and flags have to change together: InstallKernel relies on the flag to skip rewriting a
  // kernel that is already the identity.
  SetIdentityKernel(mKernel.data());
  SetIdentityKernel(mPrevKernel.data());
  mKernelIsIdentity = true;
  mPrevKernelIsIdentity = true;
  mMonoPos = 0;
  mHistoryPos = kHistoryKeep;
  mHopCounter = 0;
  mHopStage = kHopIdle;
  mCrossfadePos = kSmootherHop;
  mLevel = 0.0f;
}

}  // namespace elvarossine::dsp
