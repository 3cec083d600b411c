// The smoother engine's audio path: history rings, the hop pipeline and the
// 512-tap filtering with its crossfade between kernels.
//
// Per sample: every processed channel's sample (as float) enters its history,
// their mean enters the mono ring, and the hop counter advances; on fixed hop
// positions one heavy step runs (127 Analyze, 31 Detect, 63 design, 95 install).
// The filter reads only the history and the two kernels, which change only when
// a kernel is installed, so the samples between two installations are filtered
// together as one run.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dsp/SmootherEngine.h"
#include "dsp/SmootherFir.h"
#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

constexpr unsigned kAnalyzePosition = 127;
constexpr unsigned kDetectPosition = 31;
constexpr unsigned kDesignPosition = 63;
constexpr unsigned kInstallPosition = 95;
constexpr unsigned kStepSpacing = 32;  // the four positions above lie 32 apart
static_assert(kAnalyzePosition % kStepSpacing == kStepSpacing - 1 &&
              kDetectPosition % kStepSpacing == kStepSpacing - 1 &&
              kDesignPosition % kStepSpacing == kStepSpacing - 1 &&
              kInstallPosition % kStepSpacing == kStepSpacing - 1);
constexpr float kQuietLevelDb = 0.01f;

// Doubles to floats, four at a time (each lane the single conversion).
void ToFloats(const double* in, float* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    DoubleLanes<4>::Vec x;
    std::memcpy(&x, in + i, sizeof x);
    StoreLanes<4>(out + i, __builtin_convertvector(x, Lanes<4>::Vec));
  }
  for (; i < count; ++i) {
    out[i] = static_cast<float>(in[i]);
  }
}

// The output of a filtered run: y crossfaded from y0 by t = (pos + j) / 128 when Fading, else y
// alone; a value that is not finite becomes the input sample. L outputs at a time, each lane
// doing the scalar steps.
template <bool Fading, std::size_t L>
inline __attribute__((always_inline)) void WriteOutput(const float* y, const float* y0, const float* current,
                                                       unsigned pos, double* out, std::size_t count) {
  using V = typename Lanes<L>::Vec;
  using IntV = typename IntLanes<L>::Vec;
  IntV lane{};
  for (std::size_t i = 0; i < L; ++i) {
    lane[i] = static_cast<int>(i);
  }
  const V largest = V{} + FLT_MAX;
  const IntV magnitude = IntV{} + 0x7fffffff;
  std::size_t j = 0;
  for (; j + L <= count; j += L) {
    V v = LoadLanes<L>(y + j);
    if constexpr (Fading) {
      const V t = __builtin_convertvector(lane + static_cast<int>(pos + j), V) * (1.0f / 128.0f);
      const V v0 = LoadLanes<L>(y0 + j);
      v = (v - v0) * t + v0;
    }
    // |v| <= the largest float: false for infinities and NaN.
    const V size = reinterpret_cast<V>(reinterpret_cast<IntV>(v) & magnitude);
    v = size <= largest ? v : LoadLanes<L>(current + j);
    StoreAsDoubles<L>(out + j, v);
  }
  for (; j < count; ++j) {
    float v = y[j];
    if constexpr (Fading) {
      const float t = static_cast<float>(pos + j) * (1.0f / 128.0f);
      v = (v - y0[j]) * t + y0[j];
    }
    if (!std::isfinite(v)) {
      v = current[j];
    }
    out[j] = static_cast<double>(v);
  }
}

// Eight outputs at a time where the vectors are 256 bits wide, four on the baseline.
template <SimdLevel kLevel>
constexpr std::size_t kOutputLanes = kLevel >= SimdLevel::kAvx ? 8 : 4;

ELV_SIMD_BODY void CrossfadeOutputBody(const float* y, const float* y0, const float* current, unsigned pos,
                                       double* out, std::size_t count) {
  WriteOutput<true, kOutputLanes<kLevel>>(y, y0, current, pos, out, count);
}

ELV_SIMD_BODY void PlainOutputBody(const float* y, const float* current, double* out, std::size_t count) {
  WriteOutput<false, kOutputLanes<kLevel>>(y, nullptr, current, 0, out, count);
}

ELV_SIMD_FUNCTION(void, CrossfadeOutput,
                  (const float* y, const float* y0, const float* current, unsigned pos, double* out,
                   std::size_t count),
                  (y, y0, current, pos, out, count))

ELV_SIMD_FUNCTION(void, PlainOutput, (const float* y, const float* current, double* out, std::size_t count),
                  (y, current, out, count))

}  // namespace

void SmootherEngine::Process(const double* const* inputs, double* const* outputs, int numChannels,
                             int numFrames) {
  if (numChannels <= 0 || numFrames <= 0 || inputs == nullptr || outputs == nullptr) {
    return;
  }
  const std::size_t channels =
      std::min<std::size_t>(static_cast<std::size_t>(numChannels), kSmootherMaxChannels);
  const std::size_t total = static_cast<std::size_t>(numFrames);
  for (std::size_t offset = 0; offset < total; offset += kChunkFrames) {
    ProcessChunk(inputs, outputs, channels, offset, std::min(kChunkFrames, total - offset));
  }
  for (int c = static_cast<int>(kSmootherMaxChannels); c < numChannels; ++c) {
    if (outputs[c] != inputs[c]) {
      std::memmove(outputs[c], inputs[c], total * sizeof(double));
    }
  }
}

void SmootherEngine::ProcessChunk(const double* const* inputs, double* const* outputs,
                                  std::size_t channels, std::size_t offset, std::size_t count) {
  static_assert(kHistoryPad >= kFirOverread, "the filter's vector tail reads past the run");
  if (mHistoryPos + count > kHistoryCapacity) {
    for (auto& history : mChannelHistory) {
      std::memmove(history.data(), history.data() + mHistoryPos - kHistoryKeep,
                   kHistoryKeep * sizeof(float));
    }
    mHistoryPos = kHistoryKeep;
  }

  // The chunk's samples as floats into the channel histories, all at once (the hop steps read
  // only the mono ring, the filter only samples up to its run's end).
  for (std::size_t c = 0; c < channels; ++c) {
    ToFloats(inputs[c] + offset, mChannelHistory[c].data() + mHistoryPos, count);
  }

  const float inverseChannels = 1.0f / static_cast<float>(channels);
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < count;) {
    // Every hop position that can carry a step is 31 modulo 32: the samples up to the next one
    // only feed the mono ring and advance the counter.
    const unsigned first = mHopCounter;
    const std::size_t n = std::min<std::size_t>(count - i, kStepSpacing - first % kStepSpacing);
    WriteMono(channels, i, n, inverseChannels);
    i += n;
    const unsigned h = first + static_cast<unsigned>(n) - 1;  // the hop position of sample i - 1
    mHopCounter = h + 1;
    if (h % kStepSpacing != kStepSpacing - 1) {
      continue;
    }
    if (h == kAnalyzePosition) {
      mHopCounter = 0;
      Analyze();
      mHopStage = kHopAnalysed;
    } else if (mHopStage == kHopAnalysed && h == kDetectPosition) {
      Detect();
      mHopStage = kHopDetected;
    } else if (mHopStage == kHopDetected && h == kDesignPosition) {
      mQuiet = mLevel < kQuietLevelDb;
      if (!mQuiet) {
        DesignKernel();
      }
      mHopStage = kHopDesigned;
    } else if (mHopStage == kHopDesigned && h == kInstallPosition) {
      // The samples before this one still use the kernels as they were.
      FilterRun(outputs, channels, offset, runStart, i - 1);
      runStart = i - 1;
      InstallKernel();
      mHopStage = kHopIdle;
      mCrossfadePos = 0;
    }
  }
  FilterRun(outputs, channels, offset, runStart, count);
  mHistoryPos += count;
}

// The channel mean of chunk samples from ... from+count-1 (already in the histories) into the
// mono ring, in the ring's two parts up to its end and on from its start.
void SmootherEngine::WriteMono(std::size_t channels, std::size_t from, std::size_t count,
                               float inverseChannels) {
  const float* left = mChannelHistory[0].data() + mHistoryPos + from;
  const float* right = mChannelHistory[1].data() + mHistoryPos + from;
  while (count > 0) {
    const std::size_t n = std::min(count, kSmootherLongSize - mMonoPos);
    float* mono = mMonoRing.data() + mMonoPos;
    if (channels > 1) {
      // The sum starts from +0 as the scalar one does (two samples of -0 give +0), four lanes at a time.
      std::size_t j = 0;
      for (; j + 4 <= n; j += 4) {
        const Lanes<4>::Vec sum = (Lanes<4>::Vec{} + LoadLanes<4>(left + j)) + LoadLanes<4>(right + j);
        StoreLanes<4>(mono + j, sum * inverseChannels);
      }
      for (; j < n; ++j) {
        mono[j] = (0.0f + left[j] + right[j]) * inverseChannels;
      }
    } else {
      for (std::size_t j = 0; j < n; ++j) {
        mono[j] = (0.0f + left[j]) * inverseChannels;
      }
    }
    left += n;
    right += n;
    count -= n;
    mMonoPos = (mMonoPos + n) % kSmootherLongSize;
  }
}

// Filters chunk samples from ... to-1; sample j of the chunk sits at history
// position mHistoryPos + j.
void SmootherEngine::FilterRun(double* const* outputs, std::size_t channels, std::size_t offset,
                               std::size_t from, std::size_t to) {
  while (from < to) {
    const bool fading = mCrossfadePos < kSmootherHop;
    const std::size_t length =
        fading ? std::min<std::size_t>(to - from, kSmootherHop - mCrossfadePos) : to - from;
    for (std::size_t c = 0; c < channels; ++c) {
      const float* current = mChannelHistory[c].data() + mHistoryPos + from;
      const float* window = current - kHistoryKeep;
      const float* y = current;
      if (!mKernelIsIdentity) {
        if (fading && !mPrevKernelIsIdentity) {
          FirRunPair(window, mKernel.data(), mPrevKernel.data(), mCurrentOut.data(),
                     mPreviousOut.data(), length);
        } else {
          FirRun(window, mKernel.data(), mCurrentOut.data(), length);
        }
        y = mCurrentOut.data();
      }
      double* out = outputs[c] + offset + from;
      if (fading) {
        const float* y0 = current;
        if (!mPrevKernelIsIdentity) {
          if (mKernelIsIdentity) {
            FirRun(window, mPrevKernel.data(), mPreviousOut.data(), length);
          }
          y0 = mPreviousOut.data();
        }
        CrossfadeOutput(y, y0, current, mCrossfadePos, out, length);
      } else {
        PlainOutput(y, current, out, length);
      }
    }
    if (fading) {
      mCrossfadePos += static_cast<unsigned>(length);
    }
    from += length;
  }
}

}  // namespace elvarossine::dsp
