#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

#include "dsp/Limiter.h"
#include "dsp/LimiterChunkPasses.h"
#include "dsp/TruePeakBlockEstimate.h"

namespace elvarossine::dsp {

namespace {

constexpr double kGlideSnapDb = 0.001;
// 20 log10(x) = kDbPerOctave log2(x) and 10^(-0.05 g) = 2^(kOctavesPerNegDb g): the base-2
// functions are the fast ones in the C library, and the results differ only in last bits.
constexpr float kDbPerOctave = 6.0205999132796239f;
constexpr float kOctavesPerNegDb = -0.16609640474436813f;

inline float ToDb(float ratio) noexcept { return kDbPerOctave * std::log2(ratio); }

inline float GainFromReductionDb(float reductionDb) noexcept {
  return reductionDb > 0.0f ? std::exp2(kOctavesPerNegDb * reductionDb) : 1.0f;
}

inline double GlideTowards(double current, double target, double coef) noexcept {
  current += (target - current) * coef;
  return std::fabs(target - current) <= kGlideSnapDb ? target : current;
}

bool ChannelsPresent(const double* const* channels, int count) noexcept {
  if (channels == nullptr)
    return false;
  for (int c = 0; c < count; ++c)
    if (channels[c] == nullptr)
      return false;
  return true;
}

// count values into a ring from position first on, and out of it: at most two straight runs.
inline void WriteRing(float* ring, std::uint32_t first, const float* values, int count) noexcept {
  const std::uint32_t start = first & kLimiterRingMask;
  const int head = std::min(count, static_cast<int>(kLimiterRingSize - start));
  std::memcpy(ring + start, values, sizeof(float) * static_cast<std::size_t>(head));
  std::memcpy(ring, values + head, sizeof(float) * static_cast<std::size_t>(count - head));
}

inline void ZeroRing(float* ring, std::uint32_t first, int count) noexcept {
  const std::uint32_t start = first & kLimiterRingMask;
  const int head = std::min(count, static_cast<int>(kLimiterRingSize - start));
  std::fill(ring + start, ring + start + head, 0.0f);
  std::fill(ring, ring + (count - head), 0.0f);
}

inline void ReadRing(const float* ring, std::uint32_t first, float* values, int count) noexcept {
  const std::uint32_t start = first & kLimiterRingMask;
  const int head = std::min(count, static_cast<int>(kLimiterRingSize - start));
  std::memcpy(values, ring + start, sizeof(float) * static_cast<std::size_t>(head));
  std::memcpy(values + head, ring, sizeof(float) * static_cast<std::size_t>(count - head));
}

} // namespace

void Limiter::AdvanceControlsSlow() noexcept {
  const double thresholdTarget = mSettings.mThresholdDb;
  const double ceilingTarget = mSettings.mCeilingDb;
  if (mCurrentThresholdDb != thresholdTarget || mCurrentCeilingDb != ceilingTarget) {
    mCurrentThresholdDb = GlideTowards(mCurrentThresholdDb, thresholdTarget, mGlideCoef);
    mCurrentCeilingDb = GlideTowards(mCurrentCeilingDb, ceilingTarget, mGlideCoef);
    ComputeGains();
  }

  if (mRestartPending) {
    mRamp -= mRampStep;
    if (mRamp > 0.0f)
      return;
    // Faded out: the new latency and mode take effect in this very sample.
    mRamp = 0.0f;
    mRestartPending = false;
    mActiveLatency = RequiredLatency();
    mTruePeakLatched = mSettings.mTruePeak;
    RestartDelayLine();
    mMuteCount = mActiveLatency;
  } else if (mMuteCount > 0) {
    --mMuteCount;
  } else if (mRamp < 1.0f) {
    mRamp = std::min(1.0f, mRamp + mRampStep);
  }
}

inline float Limiter::Excess(float peak) const noexcept {
  // A peak near the float limit times the make-up would overflow to infinity, and an
  // infinite level turns the detectors' state into NaN for good; the largest float keeps
  // every level finite.
  const float level = std::min(peak * mMakeupGain, FLT_MAX);
  return level > mCeilingReference ? std::max(0.0f, ToDb(std::min(level * mInverseCeilingReference, FLT_MAX))) : 0.0f;
}

void Limiter::ExcessLevels(const float* peaks, int count, float* levels) const noexcept {
  // Most programme material stays under the ceiling most of the time: groups of peaks that
  // all do are 0 dB of excess without a logarithm. The test is Excess's own, lane by lane:
  // min(largest, product) is the product unless the largest float is below it, as std::min
  // takes it.
  const __m128 makeup = _mm_set1_ps(mMakeupGain);
  const __m128 largest = _mm_set1_ps(FLT_MAX);
  const __m128 reference = _mm_set1_ps(mCeilingReference);
  int j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m128 low = _mm_min_ps(largest, _mm_mul_ps(_mm_loadu_ps(peaks + j), makeup));
    const __m128 high = _mm_min_ps(largest, _mm_mul_ps(_mm_loadu_ps(peaks + j + 4), makeup));
    const __m128 over = _mm_or_ps(_mm_cmpgt_ps(low, reference), _mm_cmpgt_ps(high, reference));
    if (_mm_movemask_ps(over) != 0) {
      for (int l = 0; l < 8; ++l)
        levels[j + l] = Excess(peaks[j + l]);
    } else {
      _mm_storeu_ps(levels + j, _mm_setzero_ps());
      _mm_storeu_ps(levels + j + 4, _mm_setzero_ps());
    }
  }
  for (; j < count; ++j)
    levels[j] = Excess(peaks[j]);
}

template <typename Sample>
inline float Limiter::PushFrame(int nChannels, Sample sample) noexcept {
  mDelayPos = (mDelayPos + 1) & static_cast<std::int32_t>(kRingMask);
  float peak = 0.0f;
  for (int c = 0; c < nChannels; ++c) {
    const float x = sample(c);
    mDelay[c][mDelayPos] = x;
    mInputHistory[c].Push(x);
    peak = std::max(peak, std::fabs(x));
  }
  return peak;
}

inline float Limiter::PushInputFrame(const double* const* inputs, int nChannels, int i) noexcept {
  return PushFrame(nChannels, [inputs, i](int c) noexcept { return ToFiniteFloat(inputs[c][i]); });
}

// Sliding maximum of the levels over mWindow samples, released with a 0.3 ms one-pole and
// smoothed by a moving average over mAverageLength samples, so the reduction ramps in over
// the lead time before a peak leaves the delay line.
inline float Limiter::LookAheadPeak(float level) noexcept {
  const float windowMax = mWindowMax.Step(level, static_cast<std::uint32_t>(mWindow));
  const float released = mHeldMax.Follow(windowMax, mHeldMaxHoldSamples, mHeldMaxRelease);
  return mAverage.Step(released, static_cast<std::uint32_t>(mAverageLength), mAverageScale);
}

// Follows the undelayed level: holds it for 3 ms, takes 2 dB off, rises through two
// cascaded 7 ms one-pole stages and falls at up to 16 dB per second.
inline float Limiter::Sustain(float level) noexcept {
  return mSustain.Step(level, mSustainHoldSamples, mSustainAttackCoef, mSustainReleaseStep);
}

// Without look-ahead: follows the level less 2 dB at once, holds 2 ms, releases over 10 ms.
inline float Limiter::ZeroLatencyPeak(float level) noexcept {
  return mZeroLatency.Follow(std::max(level - mZeroLatencyOffsetDb, 0.0f), mZeroLatencyHoldSamples,
                             mZeroLatencyRelease);
}

// The 31 latest samples of a history, oldest first: the head of a line that continues with
// the samples still to come.
inline void CopyKeptHistory(const PeakHistory& history, float* line) noexcept {
  std::memcpy(line, history.Window() + 1, sizeof(float) * (PeakHistory::kLength - 1));
}

template <int kChannels>
void Limiter::EstimateInputTruePeaks(const double* const* inputs, int start, int count) noexcept {
  constexpr int kKept = PeakHistory::kLength - 1;
  for (int c = 0; c < kChannels; ++c) {
    CopyKeptHistory(mInputHistory[c], mEstimateLine[c]);
    ToFiniteFloats(inputs[c] + start, count, mEstimateLine[c] + kKept);
  }
  const float* lines[kChannels];
  for (int c = 0; c < kChannels; ++c)
    lines[c] = mEstimateLine[c];
  EstimateTruePeaksOfLines(mTruePeakFilters, lines, kChannels, count, mInputTruePeakState, mChunkEstimates);
}

template <int kChannels>
void Limiter::ProcessFrames(const double* const* inputs, double* const* outputs, int nFrames,
                            double* const* dry) noexcept {
  // A chunk in passes writes its delay-line and level entries before it reads the oldest ones
  // its first frames need, up to the look-ahead back: together they must fit in a ring.
  const int chunkLength = std::min(kEstimateChunk, kRingSize - mLookAhead);
  for (int chunkStart = 0; chunkStart < nFrames; chunkStart += chunkLength) {
    const int chunkEnd = std::min(nFrames, chunkStart + chunkLength);
    // Without a restart pending, the detection mode cannot change within the chunk.
    const bool estimatedAhead = mTruePeakLatched && !mRestartPending;
    // The output meter only keeps the largest estimate, so the output's true peaks can be
    // estimated after the chunk, from the same windows in the same order.
    const bool meterAfter = estimatedAhead && mMeterTruePeak;
    if (estimatedAhead)
      EstimateInputTruePeaks<kChannels>(inputs, chunkStart, chunkEnd - chunkStart);
    // Settled controls stay settled through the chunk: the per-sample control step is left out.
    constexpr int kKept = PeakHistory::kLength - 1;
    const bool settled = ControlsSettled();
    if (estimatedAhead && settled) {
      ProcessTruePeakChunk<kChannels>(outputs, chunkStart, chunkEnd - chunkStart, dry);
    } else {
      // (The chunk in passes starts its output lines itself.)
      if (meterAfter)
        for (int c = 0; c < kChannels; ++c)
          CopyKeptHistory(mOutputHistory[c], mOutputLine[c]);
      // Frame by frame the window maximum steps its queue, which chunks in passes leave behind.
      if (mWindowMaxStale)
        RebuildWindowMax();
      if (settled)
        for (int i = chunkStart; i < chunkEnd; ++i)
          ProcessFrame<kChannels, true>(inputs, outputs, i, dry,
                                        estimatedAhead ? &mChunkEstimates[i - chunkStart] : nullptr,
                                        kKept + i - chunkStart, meterAfter ? i - chunkStart : -1);
      else
        for (int i = chunkStart; i < chunkEnd; ++i)
          ProcessFrame<kChannels, false>(inputs, outputs, i, dry,
                                         estimatedAhead ? &mChunkEstimates[i - chunkStart] : nullptr,
                                         kKept + i - chunkStart, meterAfter ? i - chunkStart : -1);
    }
    if (meterAfter) {
      const float* lines[kChannels];
      for (int c = 0; c < kChannels; ++c)
        lines[c] = mOutputLine[c];
      const int count = chunkEnd - chunkStart;
      EstimateTruePeaksOfLines(mTruePeakFilters, lines, kChannels, count, mOutputTruePeakState, mChunkEstimates);
      mMaxOutputPeak = std::max(mMaxOutputPeak, *std::max_element(mChunkEstimates, mChunkEstimates + count));
    }
  }
}

void Limiter::RebuildWindowMax() noexcept {
  // The frame just done read its delayed level mDetectionDelay places behind the level ring's
  // last entry.
  const std::uint32_t newest = mLevelDelay.pos - 1 - static_cast<std::uint32_t>(mDetectionDelay);
  mWindowMax.Rebuild(mLevelDelay.ring, newest, static_cast<std::uint32_t>(mWindow));
  mWindowMaxStale = false;
}

bool Limiter::DetectorsStayQuiet(int count) const noexcept {
  // Levels are never negative, so a sum of them is 0 only when each is: a chunk without
  // excess, with its window maxima 0, meets detectors at rest.
  if (mHeldMax.level != 0.0f || mAverage.nonZero != 0 || mAverage.sum != 0.0 || mSustain.level != 0.0f ||
      mSustain.stage2 != 0.0f)
    return false;
  // The sum of the pairs (level + window maximum) in frame order is 0 exactly when every pair
  // is: once positive (or NaN) it never returns to 0. So the pairs are tested side by side.
  const __m128 zero = _mm_setzero_ps();
  __m128 nonZero = zero;
  int j = 0;
  for (; j + 4 <= count; j += 4)
    nonZero = _mm_or_ps(nonZero, _mm_cmpneq_ps(_mm_add_ps(_mm_loadu_ps(mChunkLevels + j),
                                                          _mm_loadu_ps(mChunkWindowMax + j)),
                                               zero));
  bool quiet = _mm_movemask_ps(nonZero) == 0;
  for (; j < count; ++j)
    quiet &= mChunkLevels[j] + mChunkWindowMax[j] == 0.0f;
  return quiet;
}

void Limiter::RunDetectors(int count, int warmUp) noexcept {
  // The serial detectors, on copies that stay in registers.
  LimiterHeldLevel heldMax = mHeldMax;
  LimiterSustain sustain = mSustain;
  float maxReductionDb = mMaxGainReductionDb;
  const auto averageLength = static_cast<std::uint32_t>(mAverageLength);
  for (int j = 0; j < count; ++j) {
    const float released = heldMax.Follow(mChunkWindowMax[j], mHeldMaxHoldSamples, mHeldMaxRelease);
    const float average = mAverage.Step(released, averageLength, mAverageScale);
    const float reduction = std::max(
        average, sustain.Step(mChunkLevels[j], mSustainHoldSamples, mSustainAttackCoef, mSustainReleaseStep));
    mChunkReductions[j] = reduction;
    // Plus the clip overshoot as frame by frame, which is 0 with look-ahead (+0 also turns -0).
    if (j >= warmUp)
      maxReductionDb = std::max(maxReductionDb, reduction + 0.0f);
  }
  mHeldMax = heldMax;
  mSustain = sustain;
  mMaxGainReductionDb = maxReductionDb;
}

void Limiter::ChunkGains(int count, int warmUp) noexcept {
  std::fill(mChunkGains, mChunkGains + warmUp, 1.0f);
  // Where no frame of a group reduces, each gain is 1 x the make-up: the make-up itself.
  const __m128 unreduced = _mm_set1_ps(mMakeupGain);
  const __m128 zero = _mm_setzero_ps();
  int j = warmUp;
  for (; j + 4 <= count; j += 4) {
    if (_mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(mChunkReductions + j), zero)) == 0) {
      _mm_storeu_ps(mChunkGains + j, unreduced);
    } else {
      for (int l = j; l < j + 4; ++l)
        mChunkGains[l] = GainFromReductionDb(mChunkReductions[l]) * mMakeupGain;
    }
  }
  for (; j < count; ++j)
    mChunkGains[j] = GainFromReductionDb(mChunkReductions[j]) * mMakeupGain;
}

template <int kChannels>
void Limiter::ProcessTruePeakChunk(double* const* outputs, int start, int count, double* const* dry) noexcept {
  constexpr int kKept = PeakHistory::kLength - 1;
  // Input: the estimate line holds the chunk's samples, already finite floats.
  const std::uint32_t firstPos = (static_cast<std::uint32_t>(mDelayPos) + 1) & kRingMask;
  for (int c = 0; c < kChannels; ++c) {
    WriteRing(mDelay[c], firstPos, mEstimateLine[c] + kKept, count);
    mInputHistory[c].PushedTo(mEstimateLine[c] + count - 1, count);
  }
  mDelayPos = static_cast<std::int32_t>((firstPos + static_cast<std::uint32_t>(count) - 1) & kRingMask);
  const int warmUp = std::clamp(mWarmUpCount, 0, count);
  mWarmUpCount -= warmUp;

  // Levels of the estimates, and their delay.
  ExcessLevels(mChunkEstimates, count, mChunkLevels);
  const std::uint32_t levelPos = mLevelDelay.pos;
  WriteRing(mLevelDelay.ring, levelPos, mChunkLevels, count);
  mLevelDelay.pos += static_cast<std::uint32_t>(count);

  // The window maxima of the delayed levels: the window ahead of the chunk's first delayed
  // level, then the chunk's own.
  const int window = mWindow;
  const std::uint32_t windowStart =
      levelPos - static_cast<std::uint32_t>(mDetectionDelay) - static_cast<std::uint32_t>(window - 1);
  ReadRing(mLevelDelay.ring, windowStart, mWindowLine, count + window - 1);
  SlidingMaxima(mWindowLine, count, window, mChunkWindowMax);
  mWindowMax.counter += static_cast<std::uint32_t>(count);
  mWindowMaxStale = true;

  if (DetectorsStayQuiet(count)) {
    // Every step would give 0 dB and leave the detectors as they are but for their hold
    // counters and the average's ring of zeros.
    mHeldMax.hold = mHeldMaxHoldSamples;
    mSustain.hold = mSustainHoldSamples;
    ZeroRing(mAverage.levels.ring, mAverage.levels.pos, count);
    mAverage.levels.pos += static_cast<std::uint32_t>(count);
    std::fill(mChunkReductions, mChunkReductions + count, 0.0f);
    if (count > warmUp)
      mMaxGainReductionDb = std::max(mMaxGainReductionDb, 0.0f + 0.0f);
  } else {
    RunDetectors(count, warmUp);
  }

  ChunkGains(count, warmUp);

  // Output, channel by channel; the output line continues the output history.
  const std::uint32_t outFirst = (firstPos - static_cast<std::uint32_t>(mActiveLatency)) & kRingMask;
  float outputPeak = 0.0f;
  for (int c = 0; c < kChannels; ++c) {
    ReadRing(mDelay[c], outFirst, mChunkDelayed, count);
    CopyKeptHistory(mOutputHistory[c], mOutputLine[c]);
    outputPeak = std::max(outputPeak, LimiterOutputPass(mChunkDelayed, mChunkGains, count, warmUp, mRamp,
                                                        mCeilingGain, outputs[c] + start,
                                                        dry == nullptr ? nullptr : dry[c] + start,
                                                        mOutputLine[c] + kKept));
    mOutputHistory[c].PushedTo(mOutputLine[c] + count - 1, count);
  }
  mMaxOutputPeak = std::max(mMaxOutputPeak, outputPeak);
}

template <int kChannels, bool kSettled>
inline void Limiter::ProcessFrame(const double* const* inputs, double* const* outputs, int i, double* const* dry,
                                  const float* estimate, int estimateLineFrame, int outputLineFrame) noexcept {
  if constexpr (!kSettled)
    AdvanceControls();
  // An estimate ahead has already made the chunk's input finite floats in its line.
  const float samplePeak =
      estimate != nullptr
          ? PushFrame(kChannels,
                      [this, estimateLineFrame](int c) noexcept { return mEstimateLine[c][estimateLineFrame]; })
          : PushInputFrame(inputs, kChannels, i);
  const bool warmUp = mWarmUpCount > 0;
  if (warmUp)
    --mWarmUpCount;

  const std::int32_t latency = mActiveLatency;
  float reduction;
  if (latency == 0) {
    const float level = Excess(samplePeak);
    reduction = std::max(ZeroLatencyPeak(level), Sustain(level));
  } else if (mTruePeakLatched) {
    const float level =
        Excess(estimate != nullptr ? *estimate : EstimateTruePeak(mInputHistory, kChannels, mInputTruePeakState));
    mLevelDelay.ring[mLevelDelay.pos & kRingMask] = level;
    const float delayed = mLevelDelay.ring[(mLevelDelay.pos - static_cast<std::uint32_t>(mDetectionDelay)) & kRingMask];
    ++mLevelDelay.pos;
    reduction = std::max(LookAheadPeak(delayed), Sustain(level));
  } else {
    const float level = Excess(samplePeak);
    // The samples that arrived latency - lead samples ago enter the window now.
    const std::int32_t leadPos = (mDelayPos - latency + mLeadSamples) & static_cast<std::int32_t>(kRingMask);
    float leadPeak = 0.0f;
    for (int c = 0; c < kChannels; ++c)
      leadPeak = std::max(leadPeak, std::fabs(mDelay[c][leadPos]));
    reduction = std::max(LookAheadPeak(Excess(leadPeak)), Sustain(level));
  }

  const float gain = warmUp ? 1.0f : GainFromReductionDb(reduction) * mMakeupGain;
  const float clipLevel = latency == 0 ? mCeilingGain * mClipHeadroom : mCeilingGain;
  const std::int32_t outPos = (mDelayPos - latency) & static_cast<std::int32_t>(kRingMask);
  const float ramp = mRamp;
  const bool truePeakOutput = mTruePeakLatched;
  float overshootDb = 0.0f;
  float outputPeak = 0.0f;
  for (int c = 0; c < kChannels; ++c) {
    float y = mDelay[c][outPos];
    if (dry != nullptr)
      dry[c][i] = static_cast<double>(y * ramp);
    y = y * gain * ramp;
    if (!warmUp) {
      const float magnitude = std::fabs(y);
      if (magnitude > clipLevel) {
        if (latency == 0)
          overshootDb = std::max(overshootDb, ToDb(std::min(magnitude / clipLevel, FLT_MAX)));
        y = std::copysign(clipLevel, y);
      }
    }
    outputs[c][i] = static_cast<double>(y);
    outputPeak = std::max(outputPeak, std::fabs(y));
    if (truePeakOutput)
      mOutputHistory[c].Push(y);
    if (outputLineFrame >= 0)
      mOutputLine[c][PeakHistory::kLength - 1 + outputLineFrame] = y;
  }

  if (!warmUp)
    mMaxGainReductionDb = std::max(mMaxGainReductionDb, reduction + overshootDb);
  if (mMeterTruePeak && truePeakOutput && outputLineFrame < 0)
    outputPeak = std::max(outputPeak, EstimateTruePeak(mOutputHistory, kChannels, mOutputTruePeakState));
  mMaxOutputPeak = std::max(mMaxOutputPeak, outputPeak);
}

void Limiter::Process(const double* const* inputs, double* const* outputs, int nChannels, int nFrames,
                      double* const* dry) noexcept {
  const int channels = std::min(nChannels, kMaxChannels);
  if (nFrames <= 0 || channels <= 0 || !ChannelsPresent(inputs, channels) || !ChannelsPresent(outputs, channels))
    return;
  double* const* dryChannels = ChannelsPresent(dry, channels) ? dry : nullptr;
  if (channels == 2)
    ProcessFrames<2>(inputs, outputs, nFrames, dryChannels);
  else
    ProcessFrames<1>(inputs, outputs, nFrames, dryChannels);
}

void Limiter::ProcessDelayOnly(const double* const* inputs, double* const* outputs, int nChannels, int nFrames,
                               double* const* dry) noexcept {
  const int channels = std::min(nChannels, kMaxChannels);
  if (nFrames <= 0 || channels <= 0 || !ChannelsPresent(inputs, channels) || !ChannelsPresent(outputs, channels))
    return;
  const bool withDry = ChannelsPresent(dry, channels);

  for (int i = 0; i < nFrames; ++i) {
    AdvanceControls();
    PushInputFrame(inputs, channels, i);
    if (mWarmUpCount > 0)
      --mWarmUpCount;
    const std::int32_t outPos = (mDelayPos - mActiveLatency) & static_cast<std::int32_t>(kRingMask);
    for (int c = 0; c < channels; ++c) {
      const double y = static_cast<double>(mDelay[c][outPos] * mRamp);
      if (withDry)
        dry[c][i] = y;
      outputs[c][i] = y;
    }
  }
}

} // namespace elvarossine::dsp
