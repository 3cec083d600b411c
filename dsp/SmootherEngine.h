#pragma once

// The Smoother stage: listens to the channel mean of up to two channels through
// a long (2048-point) and a short (512-point) Hann-windowed spectrum, measures
// per frequency bin how far the level stands out of its neighbourhood, turns
// what exceeds the node thresholds into a smoothed attenuation per bin, and
// every 128 samples rebuilds a 512-tap minimum-phase filter that applies it.
//
// Threads: construction and the first SetSampleRate on the host's main thread;
// everything else on the audio thread (SetSampleRate also from the host's
// set-up, never while processing). Nothing allocates after construction.
//
// The engine is large (a few hundred kilobytes); its owner keeps it on the heap.

#include <array>
#include <cstddef>
#include <cstdint>

#include "dsp/BinSmoothing.h"
#include "dsp/RealFft.h"
#include "dsp/SmootherSettings.h"

namespace elvarossine::dsp {

inline constexpr std::size_t kKernelTaps = 512;
inline constexpr unsigned kSmootherHop = 128;
inline constexpr std::size_t kSmootherLongSize = 2048;
inline constexpr std::size_t kSmootherShortSize = 512;
inline constexpr std::size_t kSmootherLongBins = kSmootherLongSize / 2 + 1;    // 1025
static_assert(kSmootherLongBins == kSmoothingBins);
inline constexpr std::size_t kSmootherShortBins = kSmootherShortSize / 2 + 1;  // 257
inline constexpr std::size_t kSmootherMaxChannels = 2;
inline constexpr std::size_t kSmootherCurvePoints = 8;

// The kernel's last taps fade out with a half cosine (factor of tap 384 + i).
inline constexpr std::size_t kKernelTaperLength = 128;
void BuildKernelTaper(float* taper);

// Writes the identity kernel: 0 in taps 0 ... 510, 1 in tap 511 (the newest sample).
void SetIdentityKernel(float* kernel);

// The neighbourhood of bin i: left part leftBegin ... leftEnd-1, right part
// rightBegin ... rightEnd-1 (indices into the prefix sums; never below 1).
template <std::size_t N>
struct NeighbourRanges {
  std::array<std::uint64_t, N> leftBegin{};
  std::array<std::uint64_t, N> leftEnd{};
  std::array<std::uint64_t, N> rightBegin{};
  std::array<std::uint64_t, N> rightEnd{};
};

// The same ranges in the form the detection reads them: the indices as 32-bit integers (half
// the bytes of the 64-bit ones) and the sizes of the two parts as floats (0 for an empty part).
//
// For four neighbouring bins the indices of one kind lie within 8 consecutive prefix sums
// (each grows by at most two per bin), so a vector unit with a lane permutation fetches
// them with plain loads: per group of eight bins and per kind (left begin, left end, right
// begin, right end) the first of those 8 positions for each half of the group, and per bin
// the permutation control of its index (position minus that first one, 0 ... 7, picks the
// lane of the eight loaded from the first position). windowFits[g] is 0 if a half of
// group g did not fit (bin 0's empty parts, for one); the detection then reads that group's
// indices one by one.
inline constexpr std::size_t kNeighbourWindow = 8;
inline constexpr std::size_t kNeighbourGroup = 8;
template <std::size_t N>
struct NeighbourTable {
  static constexpr std::size_t kGroups = N / kNeighbourGroup;
  std::array<std::int32_t, N> leftBegin{};
  std::array<std::int32_t, N> leftEnd{};
  std::array<std::int32_t, N> rightBegin{};
  std::array<std::int32_t, N> rightEnd{};
  std::array<float, N> left{};
  std::array<float, N> right{};
  // Group g, kind c: windowBase[8g + 2c + half], windowLane[32g + 8c + lane].
  std::array<std::int32_t, 8 * kGroups> windowBase{};
  std::array<std::int32_t, 4 * kNeighbourGroup * kGroups> windowLane{};
  std::array<std::uint8_t, kGroups> windowFits{};
};

enum HopStage : unsigned { kHopIdle = 0, kHopAnalysed = 1, kHopDetected = 2, kHopDesigned = 3 };

class SmootherEngine {
public:
  SmootherEngine();
  SmootherEngine(const SmootherEngine&) = delete;
  SmootherEngine& operator=(const SmootherEngine&) = delete;

  // Builds the per-rate tables; a rate that is not a finite positive number counts
  // as 48000. Ends in Reset; the next ApplySettings does its full work.
  void SetSampleRate(double sampleRate);

  // Once per block: non-finite fields take their defaults, depth and detail are
  // clamped to 0 ... 1. Unchanged settings cost one comparison.
  void ApplySettings(const SmootherSettings& settings);

  // Clears the signal history; both kernels become the identity.
  void Reset();

  // Filters the first min(numChannels, 2) channels (in place allowed); further
  // channels are copied where input and output differ. Any numFrames; chunk
  // boundaries do not change the result.
  void Process(const double* const* inputs, double* const* outputs, int numChannels,
               int numFrames);

  // What the analyzer capture reads after Process has returned (audio thread).
  const float* GetProminence() const { return mProminence.data(); }  // 1025 bins, dB
  const float* GetKernel() const { return mKernel.data(); }          // 512 taps, oldest first
  bool IsKernelIdentity() const { return mKernelIsIdentity; }
  std::uint64_t GetFrameCounter() const { return mFrameCounter; }

  // Read-only views of the state, for the display and for tests.
  const SmootherSettings& GetSettings() const { return mSettings; }
  float GetSampleRate() const { return mSampleRate; }
  float GetLevel() const { return mLevel; }
  const float* GetThresholdMap() const { return mThresholdMap.data(); }
  const float* GetDepthMap() const { return mDepthMap.data(); }
  const float* GetCurve() const { return mCurve.data(); }
  const float* GetAttackCoef() const { return mAttackCoef.data(); }
  const float* GetReleaseCoef() const { return mReleaseCoef.data(); }
  const NeighbourRanges<kSmootherLongBins>& GetLongRanges() const { return mLongRanges; }
  const NeighbourRanges<kSmootherShortBins>& GetShortRanges() const { return mShortRanges; }
  const float* GetPreviousKernel() const { return mPrevKernel.data(); }
  // The last design's minimum-phase log magnitude (natural log).
  const float* GetDesignedLogMagnitude() const { return mMinPhaseLogMag.data(); }
  bool IsPreviousKernelIdentity() const { return mPrevKernelIsIdentity; }

  // Steps of the hop pipeline; Process runs them on their hop positions.
  void Analyze();
  void Detect();
  void DesignKernel();
  void InstallKernel();

private:
  using LongArray = std::array<float, kSmootherLongBins>;
  using ShortArray = std::array<float, kSmootherShortBins>;

  void BuildNodeMaps();
  void BuildNeighbourRanges();
  void ProcessChunk(const double* const* inputs, double* const* outputs, std::size_t channels,
                    std::size_t offset, std::size_t count);
  void WriteMono(std::size_t channels, std::size_t from, std::size_t count, float inverseChannels);
  void FilterRun(double* const* outputs, std::size_t channels, std::size_t offset,
                 std::size_t from, std::size_t to);

  // Settings and per-rate constants.
  SmootherSettings mSettings;
  bool mSettingsApplied = false;
  float mSampleRate = 48000.0f;
  std::array<float, kSmootherCurvePoints> mCurveFreqHz{};
  std::array<float, kSmootherCurvePoints> mCurveWeight{};
  float mAttackExponent = 0.4f;
  float mReleaseExponent = 0.6f;
  RealFft2048 mFftAnalysis;
  RealFft2048 mFftDesign;
  RealFft512 mFft512;
  // The arrays that a hop or a chunk sweeps with vector loads start on cache lines: unaligned
  // starts cost a few percent of the whole chain through split loads, and moved with every
  // change of the members before them.
  alignas(64) std::array<float, kSmootherLongSize> mWindow2048{};
  alignas(64) std::array<float, kSmootherShortSize> mWindow512{};
  float mWindowNorm2048 = 1.0f;
  float mWindowNorm512 = 1.0f;

  // Per-bin tables of the long grid.
  alignas(64) LongArray mBinLog2Freq{};
  alignas(64) LongArray mCurve{};
  alignas(64) LongArray mAttackScale{};
  alignas(64) LongArray mReleaseScale{};
  alignas(64) LongArray mBlend{};
  std::array<std::int32_t, kSmootherLongBins> mSmoothHalfWidth{};
  SmoothingRuns mSmoothRuns;
  alignas(64) LongArray mThresholdMap{};
  alignas(64) LongArray mDepthMap{};
  alignas(64) LongArray mAttackCoef{};
  alignas(64) LongArray mReleaseCoef{};
  NeighbourRanges<kSmootherLongBins> mLongRanges;
  NeighbourRanges<kSmootherShortBins> mShortRanges;
  NeighbourTable<kSmootherLongBins> mLongTable;
  NeighbourTable<kSmootherShortBins> mShortTable;

  // Signal history. The mono ring holds the last 2048 channel means; mMonoPos is
  // the next write position and so also the oldest sample. Each processed
  // channel's history is linear: the sample at position q is filtered over
  // q - 511 ... q, and the last 511 samples move to the front when the buffer
  // has no room for the next chunk. A block of 512 is one chunk, so that its filter runs
  // split only at the kernel installations.
  static constexpr std::size_t kHistoryKeep = kKernelTaps - 1;
  static constexpr std::size_t kChunkFrames = 512;
  static constexpr std::size_t kHistoryCapacity = kHistoryKeep + 4 * kChunkFrames;
  static constexpr std::size_t kHistoryPad = 64;  // vector loads may read past the last sample
  alignas(64) std::array<float, kSmootherLongSize> mMonoRing{};
  std::size_t mMonoPos = 0;
  alignas(64) std::array<std::array<float, kHistoryCapacity + kHistoryPad>, kSmootherMaxChannels>
      mChannelHistory{};
  std::size_t mHistoryPos = kHistoryKeep;  // where the next sample goes

  // Analysis and detection.
  alignas(64) LongArray mLongRe{};
  alignas(64) LongArray mLongIm{};
  alignas(64) ShortArray mShortRe{};
  alignas(64) ShortArray mShortIm{};
  alignas(64) LongArray mLevelDb2048{};
  alignas(64) ShortArray mLevelDb512{};
  alignas(64) std::array<float, kSmootherLongBins + 1> mLongPrefix{};
  alignas(64) std::array<float, kSmootherShortBins + 1> mShortPrefix{};
  alignas(64) ShortArray mShortProminence{};
  alignas(64) LongArray mPeakScratch{};        // peak-filtered levels before their prefix sums
  alignas(64) ShortArray mShortPeakScratch{};  // the same on the short grid
  alignas(64) LongArray mProminence{};
  alignas(64) LongArray mAttenuation{};
  float mLevel = 0.0f;
  std::uint64_t mFrameCounter = 0;

  // Kernel design.
  alignas(64) LongArray mSmoothedAttenuation{};
  alignas(64) LongArray mLogMagnitude{};
  alignas(64) LongArray mMinPhaseLogMag{};
  alignas(64) LongArray mMinPhasePhase{};
  alignas(64) LongArray mSpectrumRe{};
  alignas(64) LongArray mSpectrumIm{};
  alignas(64) std::array<float, kSmootherLongSize> mImpulse{};

  // Filtering.
  alignas(64) std::array<float, kKernelTaperLength> mTaper{};
  alignas(64) std::array<float, kKernelTaps> mKernel{};
  alignas(64) std::array<float, kKernelTaps> mPrevKernel{};
  bool mKernelIsIdentity = true;
  bool mPrevKernelIsIdentity = true;
  unsigned mHopCounter = 0;  // 0 ... 127
  HopStage mHopStage = kHopIdle;
  unsigned mCrossfadePos = kSmootherHop;  // 128 = no crossfade
  bool mQuiet = true;
  alignas(64) std::array<float, kChunkFrames> mCurrentOut{};
  alignas(64) std::array<float, kChunkFrames> mPreviousOut{};
};

}  // namespace elvarossine::dsp
