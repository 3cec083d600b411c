#include "dsp/Limiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/RoundToInt.h"
#include "dsp/SampleRate.h"

namespace elvarossine::dsp {

namespace {

constexpr double kLookAheadSeconds = 0.0015;
constexpr double kGlideSeconds = 0.02;
constexpr double kRampSeconds = 0.0025;
constexpr double kCeilingMarginDb = -0.0005;
constexpr double kMinTime = 1e-6;
constexpr float kMinDb = -30.0f;
constexpr float kMaxDb = 0.0f;

std::int32_t HoldSamples(double seconds, double fs) noexcept {
  return std::max<std::int32_t>(0, RoundToInt32(seconds * fs));
}

} // namespace

Limiter::Limiter() noexcept {
  // Prepared for the default rate right away, so that the object is never left with a
  // zero ramp step or empty filters, even if its owner processes before set-up.
  SetSampleRate(kDefaultSampleRate);
}

void Limiter::SetSampleRate(double sampleRate) noexcept {
  const double fs = UsableSampleRate(sampleRate);
  mSampleRate = fs;
  mLookAhead = std::clamp<std::int32_t>(RoundToInt32(kLookAheadSeconds * fs), kMinLookAhead, kMaxLookAhead);
  mGlideCoef = 1.0 - std::exp(-1.0 / (kGlideSeconds * fs));
  mRampStep = static_cast<float>(1.0 / (kRampSeconds * fs));
  mCeilingMargin = static_cast<float>(std::pow(10.0, kCeilingMarginDb / 20.0));

  mSustainHoldSamples = HoldSamples(kSustainHoldTime, fs);
  mSustainAttackCoef = static_cast<float>(1.0 - std::exp(-1.0 / (std::max(kMinTime, kSustainAttackTime) * fs)));
  mSustainReleaseStep = static_cast<float>(kSustainReleaseRate / fs);
  mHeldMaxRelease = static_cast<float>(std::exp(-1.0 / (std::max(kMinTime, kHeldMaxReleaseTime) * fs)));
  mHeldMaxHoldSamples = HoldSamples(kHeldMaxHoldTime, fs);
  mLeadSamples = std::clamp<std::int32_t>(RoundToInt32(kLeadTime * fs), 1, mLookAhead);
  mZeroLatencyHoldSamples = HoldSamples(kZeroLatencyHoldTime, fs);
  mZeroLatencyRelease = static_cast<float>(std::exp(-1.0 / (std::max(kMinTime, kZeroLatencyReleaseTime) * fs)));
  mZeroLatencyOffsetDb = static_cast<float>(std::max(kZeroLatencyOffsetDb, 0.0));
  mClipHeadroom = static_cast<float>(std::pow(10.0, std::max(kZeroLatencyClipHeadroomDb, 0.0) / 20.0));

  DesignTruePeakFilters();
  Reset();
}

void Limiter::ApplySettings(const LimiterSettings& settings) noexcept {
  LimiterSettings s = settings;
  s.mThresholdDb = std::isfinite(s.mThresholdDb) ? std::clamp(s.mThresholdDb, kMinDb, kMaxDb) : 0.0f;
  s.mCeilingDb = std::isfinite(s.mCeilingDb) ? std::clamp(s.mCeilingDb, kMinDb, kMaxDb) : kLimiterDefaultCeilingDb;
  mSettings = s;
  if (RequiredLatency() != mActiveLatency || mSettings.mTruePeak != mTruePeakLatched)
    mRestartPending = true;
}

void Limiter::ComputeGains() noexcept {
  mMakeupGain = std::pow(10.0f, 0.05f * static_cast<float>(mCurrentCeilingDb - mCurrentThresholdDb));
  mCeilingGain = std::pow(10.0f, 0.05f * static_cast<float>(mCurrentCeilingDb));
  mCeilingReference = mCeilingGain * mCeilingMargin;
  mInverseCeilingReference = 1.0f / mCeilingReference;
}

void Limiter::Reset() noexcept {
  for (auto& ring : mDelay)
    std::fill(std::begin(ring), std::end(ring), 0.0f);
  mDelayPos = 0;
  for (int c = 0; c < kMaxChannels; ++c) {
    mInputHistory[c].Clear();
    mOutputHistory[c].Clear();
    mInputTruePeakState[c] = 0.0f;
    mOutputTruePeakState[c] = 0.0f;
  }
  mCurrentThresholdDb = mSettings.mThresholdDb;
  mCurrentCeilingDb = mSettings.mCeilingDb;
  ComputeGains();
  mActiveLatency = RequiredLatency();
  mTruePeakLatched = mSettings.mTruePeak;
  mRamp = 1.0f;
  mMuteCount = 0;
  mRestartPending = false;
  RestartDelayLine();
}

void Limiter::RestartDelayLine() noexcept {
  mWindowMax.Reset();
  mWindowMaxStale = false;
  mHeldMax.Reset();
  mAverage.Reset();
  mSustain.Reset();
  mZeroLatency.Reset();
  mLevelDelay.Reset();

  const std::int32_t latency = mActiveLatency;
  if (latency == 0) {
    mWindow = 1;
    mAverageLength = 1;
  } else if (mTruePeakLatched) {
    // The estimate lags the newest sample by about 15.5 samples and must cover the
    // interpolation span on both sides of the peak; the detection delay lines that up.
    mDetectionDelay = std::max<std::int32_t>(0, latency - mLeadSamples - PeakHistory::kLength);
    mWindow = latency - mDetectionDelay + 1;
    mAverageLength = latency - mDetectionDelay - (PeakHistory::kLength - 1);
  } else {
    mWindow = mLeadSamples + 1;
    mAverageLength = mLeadSamples + 1;
  }
  mAverageScale = 1.0 / mAverageLength;
  mMaxGainReductionDb = 0.0f;
  mMaxOutputPeak = 0.0f;
  mWarmUpCount = latency;
}

void Limiter::SilenceForLatency() noexcept {
  if (mActiveLatency > 0) {
    mRamp = 0.0f;
    mMuteCount = mActiveLatency;
  }
}

void Limiter::TakeMeterValues(float& gainReductionDb, float& outputPeak) noexcept {
  gainReductionDb = mMaxGainReductionDb;
  outputPeak = mMaxOutputPeak;
  mMaxGainReductionDb = 0.0f;
  mMaxOutputPeak = 0.0f;
}

void Limiter::DesignTruePeakFilters() noexcept { dsp::DesignTruePeakFilters(mTruePeakFilters); }

} // namespace elvarossine::dsp
