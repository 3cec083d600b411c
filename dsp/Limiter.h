#pragma once

#include <cstdint>

#include "dsp/LimiterDetectors.h"
#include "dsp/LimiterSettings.h"
#include "dsp/TruePeakEstimator.h"
#include "dsp/TruePeakHistory.h"

namespace elvarossine::dsp {

// Peak limiter for one or two channels with threshold, ceiling, optional look-ahead
// ("hi-quality") and optional true-peak detection. A change of latency or detection mode
// goes through a restart: fade out over 2.5 ms, restart the detectors at the new latency,
// stay silent for as many samples as that latency, fade in over 2.5 ms.
//
// Single precision inside, double-precision buffers outside. Every buffer is a fixed
// member; nothing allocates after construction. The constructor and SetSampleRate run on
// the set-up thread, never during processing; everything else runs on the audio thread.
class Limiter {
public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kRingSize = kLimiterRingSize; // every ring; a power of two, indices are masked
  static constexpr std::uint32_t kRingMask = kRingSize - 1;
  static constexpr int kMinLookAhead = 40;
  static constexpr int kMaxLookAhead = 960;
  // The look-ahead until SetSampleRate: 1.5 ms at 48000 Hz.
  static constexpr std::int32_t kLookAheadAt48000 = 72;
  // Frames whose input true peaks are estimated ahead of the per-sample loop, in one pass.
  static constexpr int kEstimateChunk = 128;
  static_assert(kMaxLookAhead < kRingSize, "a chunk of at least one frame fits beside the longest look-ahead");

  Limiter() noexcept;

  // Prepares for a rate (not a finite number above 0: 48000), designs the true-peak
  // filters and resets.
  void SetSampleRate(double sampleRate) noexcept;
  // Stores the clamped settings; a change of latency or true-peak mode starts a restart,
  // a new threshold or ceiling is reached by a 20 ms glide.
  void ApplySettings(const LimiterSettings& settings) noexcept;
  // Full reset: delay line, histories, detectors; the ramp at 1.
  void Reset() noexcept;
  // Clears the detectors and starts a warm-up; the delayed signal runs on without a gap.
  void RestartDelayLine() noexcept;
  // Silent for the active latency, then a fade-in; clears nothing.
  void SilenceForLatency() noexcept;
  int GetLookAhead() const noexcept { return mLookAhead; }
  void SetMeterTruePeak(bool on) noexcept { mMeterTruePeak = on; }
  // The largest gain reduction (dB) and output peak (linear) since the last call; both
  // are zeroed.
  void TakeMeterValues(float& gainReductionDb, float& outputPeak) noexcept;
  // The per-sample control step of both processing paths: glide, restart ramp, mute,
  // fade-in. Settled controls (the usual case) cost a few comparisons.
  void AdvanceControls() noexcept {
    if (!ControlsSettled())
      AdvanceControlsSlow();
  }
  // No glide, restart, mute or fade-in under way. Nothing on the audio thread unsettles the
  // controls, so once settled they stay so until the next ApplySettings.
  bool ControlsSettled() const noexcept {
    return mCurrentThresholdDb == static_cast<double>(mSettings.mThresholdDb) &&
           mCurrentCeilingDb == static_cast<double>(mSettings.mCeilingDb) && !mRestartPending && mMuteCount <= 0 &&
           !(mRamp < 1.0f);
  }

  // In place is allowed: sample i of every channel is read before any output sample i is
  // written. nChannels above 2 counts as 2; dry (may be null) receives the delayed,
  // unprocessed signal times the restart ramp.
  void Process(const double* const* inputs, double* const* outputs, int nChannels, int nFrames,
               double* const* dry) noexcept;
  // The same latency and restart behaviour without any limiting, for a switched-off stage.
  void ProcessDelayOnly(const double* const* inputs, double* const* outputs, int nChannels, int nFrames,
                        double* const* dry) noexcept;

  void DesignTruePeakFilters() noexcept;
  float EstimateTruePeak(const PeakHistory* histories, int count, float* states) const noexcept {
    return dsp::EstimateTruePeak(mTruePeakFilters, histories, count, states);
  }

  // Read-only views for the owner and for tests.
  const LimiterSettings& GetSettings() const noexcept { return mSettings; }
  double GetSampleRate() const noexcept { return mSampleRate; }
  // The latency the last applied settings call for (the reported latency).
  int GetRequiredLatency() const noexcept { return RequiredLatency(); }
  // The latency in force; differs from the required one until a restart has gone through.
  int GetActiveLatency() const noexcept { return mActiveLatency; }
  float GetRamp() const noexcept { return mRamp; }
  float GetCeilingGain() const noexcept { return mCeilingGain; }
  float GetMakeupGain() const noexcept { return mMakeupGain; }
  int GetWindow() const noexcept { return mWindow; }
  int GetAverageLength() const noexcept { return mAverageLength; }
  int GetDetectionDelay() const noexcept { return mDetectionDelay; }
  const float (&GetTruePeakFilters() const noexcept)[kTruePeakPhases][kTruePeakTaps] { return mTruePeakFilters; }

private:
  // Tuning constants (seconds, dB, dB per second).
  static constexpr double kSustainHoldTime = 0.003;
  static constexpr double kSustainAttackTime = 0.007;
  static constexpr double kSustainReleaseRate = 16.0;
  static constexpr double kHeldMaxReleaseTime = 0.0003;
  static constexpr double kHeldMaxHoldTime = 0.0;
  static constexpr double kLeadTime = 0.00025;
  static constexpr double kZeroLatencyHoldTime = 0.002;
  static constexpr double kZeroLatencyReleaseTime = 0.01;
  static constexpr double kZeroLatencyOffsetDb = 2.0;
  static constexpr double kZeroLatencyClipHeadroomDb = 2.0;

  int RequiredLatency() const noexcept { return (mSettings.mHiQuality || mSettings.mTruePeak) ? mLookAhead : 0; }
  void AdvanceControlsSlow() noexcept;
  template <int kChannels>
  void EstimateInputTruePeaks(const double* const* inputs, int start, int count) noexcept;
  template <int kChannels>
  void ProcessFrames(const double* const* inputs, double* const* outputs, int nFrames, double* const* dry) noexcept;
  // A chunk with true-peak detection and settled controls, in passes over the chunk: input,
  // levels, window maxima, the serial detectors, gains, output. Its input true peaks have
  // been estimated ahead; the frames take the same operations as frame by frame.
  template <int kChannels>
  void ProcessTruePeakChunk(double* const* outputs, int start, int count, double* const* dry) noexcept;
  // The queue of the window maximum from the delayed levels, after chunks that computed the
  // window maxima by themselves.
  void RebuildWindowMax() noexcept;
  // The look-ahead and sustain detectors over a chunk's window maxima and levels, giving its
  // reductions and reduction meter; the first warmUp frames are not metered.
  void RunDetectors(int count, int warmUp) noexcept;
  // Whether the detectors are at rest and the chunk gives them nothing: then every step of
  // theirs gives 0 dB.
  bool DetectorsStayQuiet(int count) const noexcept;
  // The chunk's gains from its reductions; the first warmUp frames pass at unity.
  void ChunkGains(int count, int warmUp) noexcept;
  // One frame; `estimate` is its input true peak when estimated ahead, else null; with an
  // outputLineFrame of 0 or more the output samples go to that place of the output line for
  // the meter's estimate after the chunk.
  // kSettled: the controls are known to be settled (no per-sample control step). With an
  // estimate, the frame's input samples are read from the estimate line at estimateLineFrame.
  template <int kChannels, bool kSettled>
  void ProcessFrame(const double* const* inputs, double* const* outputs, int i, double* const* dry,
                    const float* estimate, int estimateLineFrame, int outputLineFrame) noexcept;
  void ComputeGains() noexcept;
  float Excess(float peak) const noexcept;
  // levels[j] = Excess(peaks[j]) for j < count.
  void ExcessLevels(const float* peaks, int count, float* levels) const noexcept;
  float LookAheadPeak(float level) noexcept;
  float Sustain(float level) noexcept;
  float ZeroLatencyPeak(float level) noexcept;
  // Reads one frame into the delay line and the input histories; returns the frame's
  // sample peak.
  float PushInputFrame(const double* const* inputs, int nChannels, int i) noexcept;
  // The same with channel c's sample, already a finite float, from sample(c).
  template <typename Sample>
  float PushFrame(int nChannels, Sample sample) noexcept;

  LimiterSettings mSettings{};
  double mSampleRate = 48000.0;
  std::int32_t mLookAhead = kLookAheadAt48000;
  double mGlideCoef = 0.0;
  float mRampStep = 0.0f;
  alignas(16) float mTruePeakFilters[kTruePeakPhases][kTruePeakTaps]{};
  double mCurrentThresholdDb = 0.0;
  double mCurrentCeilingDb = kLimiterDefaultCeilingDb;
  float mMakeupGain = 1.0f;
  float mCeilingGain = 1.0f;
  float mCeilingReference = 1.0f;
  float mCeilingMargin = 1.0f;
  float mInverseCeilingReference = 1.0f; // multiplies instead of dividing per sample
  float mDelay[kMaxChannels][kRingSize]{};
  std::int32_t mDelayPos = 0;
  PeakHistory mInputHistory[kMaxChannels]{};
  PeakHistory mOutputHistory[kMaxChannels]{};
  float mInputTruePeakState[kMaxChannels]{};
  float mOutputTruePeakState[kMaxChannels]{};
  std::int32_t mActiveLatency = 0;
  bool mTruePeakLatched = false;
  bool mRestartPending = false;
  float mRamp = 1.0f;
  std::int32_t mMuteCount = 0;
  std::int32_t mWarmUpCount = 0;
  std::int32_t mWindow = 1;
  std::int32_t mAverageLength = 1;
  double mAverageScale = 1.0; // 1 / mAverageLength
  LimiterWindowMax mWindowMax{};
  bool mWindowMaxStale = false; // its queue lags behind its counter
  LimiterHeldLevel mHeldMax{};
  LimiterMovingAverage mAverage{};
  LimiterLevelRing mLevelDelay{}; // the true-peak levels, delayed by the detection delay
  std::int32_t mDetectionDelay = 0;
  bool mMeterTruePeak = false;
  // The input true peaks of the frames of one chunk, estimated ahead from a straight copy of
  // the history and the chunk's input (the same values, in the same order, as the histories
  // would give sample by sample).
  float mChunkEstimates[kEstimateChunk]{};
  float mEstimateLine[kMaxChannels][PeakHistory::kLength - 1 + kEstimateChunk]{};
  float mOutputLine[kMaxChannels][PeakHistory::kLength - 1 + kEstimateChunk]{};
  // The per-frame values of a chunk between its passes.
  float mChunkLevels[kEstimateChunk]{};
  float mChunkWindowMax[kEstimateChunk]{};
  float mChunkReductions[kEstimateChunk]{};
  float mChunkGains[kEstimateChunk]{};
  float mChunkDelayed[kEstimateChunk]{};
  // The delayed levels of the window ahead of a chunk and in it (at most a ring's worth), with
  // room for the passes.
  float mWindowLine[kRingSize + kEstimateChunk + 16]{};
  float mMaxGainReductionDb = 0.0f;
  float mMaxOutputPeak = 0.0f;
  std::int32_t mSustainHoldSamples = 0;
  std::int32_t mHeldMaxHoldSamples = 0;
  std::int32_t mLeadSamples = 1;
  float mSustainAttackCoef = 0.0f;
  float mSustainReleaseStep = 0.0f;
  float mHeldMaxRelease = 0.0f;
  LimiterSustain mSustain{};
  LimiterHeldLevel mZeroLatency{};
  std::int32_t mZeroLatencyHoldSamples = 0;
  float mZeroLatencyRelease = 0.0f;
  float mZeroLatencyOffsetDb = 2.0f;
  float mClipHeadroom = 1.0f;
};

} // namespace elvarossine::dsp
