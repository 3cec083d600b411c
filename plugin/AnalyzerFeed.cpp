/*
 * Passes analyzer frames from a capturing side to a reading side without locks, through three
 * frame slots. Capture fills the slot it owns and swaps it with the middle one; Read takes the
 * middle one if it is fresh and computes the reductions from the kernel there, keeping the FFT off
 * the capturing side. Each side must stay on one thread at a time, as mBack and mFront are plain
 * indexes.
 */
#include "plugin/AnalyzerFeed.h"

#include <algorithm>
#include <cmath>

namespace elvarossine::plugin {

namespace {

constexpr float kEmptyBandDb = -100.0f;
constexpr std::int32_t kLastBin = static_cast<std::int32_t>(dsp::kSmootherLongBins) - 1;
constexpr std::size_t kFftSize = dsp::RealFft2048::kSize;
constexpr std::size_t kBins = dsp::RealFft2048::kBins;

// A band's bins, kept inside the spectrum whatever table was set.
struct BinSpan {
  std::int32_t first;
  std::int32_t last;
};

BinSpan SpanOf(const AnalyzerBandTable& table, std::size_t band) {
  return {std::max<std::int32_t>(table.lo[band], 0), std::min(table.hi[band], kLastBin)};
}

}  // namespace

void AnalyzerFeed::Capture(const dsp::SmootherEngine& engine, bool editorOpen) {
  Capture(engine.GetProminence(), engine.GetKernel(), engine.IsKernelIdentity(),
          engine.GetFrameCounter(), editorOpen);
}

void AnalyzerFeed::Capture(const float* prominence, const float* kernel, bool kernelIsIdentity,
                           std::uint64_t frameCounter, bool editorOpen) {
  // Set before the early return, so it holds even while the editor is closed.
  mActive.store(true, std::memory_order_relaxed);
  if (!editorOpen || frameCounter == mLastFrame) {
    return;
  }
  mLastFrame = frameCounter;

  Frame& frame = mFrames[mBack];
  // The table travels with the frame, so Read uses the same bands as the levels.
  frame.bands = mBandTable;
  for (int i = 0; i < kReadingBandCount; ++i) {
    const BinSpan span = SpanOf(mBandTable, i);
    float v = kEmptyBandDb;
    for (std::int32_t k = span.first; k <= span.last; ++k) {
      v = std::max(v, prominence[k]);
    }
    frame.bandLevelDb[i] = v;
  }
  // An identity kernel is not copied; Read stops before using the stale taps.
  frame.kernelValid = !kernelIsIdentity;
  if (frame.kernelValid) {
    std::copy(kernel, kernel + kReadingKernelTaps, frame.kernel.begin());
  }
  // Publish: the filled frame becomes the middle one, the old middle our next.
  const std::uint8_t previous = mMiddle.exchange(static_cast<std::uint8_t>(mBack | kFresh),
                                                 std::memory_order_acq_rel);
  mBack = previous & kIndexMask;
}

SmootherAnalyzerReading AnalyzerFeed::Read(dsp::RealFft2048& fft) {
  if (mMiddle.load(std::memory_order_relaxed) & kFresh) {
    // Handing back the plain index clears the fresh flag. Without a fresh frame the last one is
    // read again.
    const std::uint8_t previous = mMiddle.exchange(mFront, std::memory_order_acq_rel);
    mFront = previous & kIndexMask;
  }
  const Frame& frame = mFrames[mFront];

  SmootherAnalyzerReading reading;
  reading.bandLevelDb = frame.bandLevelDb;
  reading.active = mActive.load(std::memory_order_relaxed);
  if (!reading.active || !frame.kernelValid) {
    return reading;
  }

  // The kernel back in time order, zero-padded, and its cut per bin.
  std::array<float, kFftSize> impulse{};
  for (int i = 0; i < kReadingKernelTaps; ++i) {
    impulse[i] = frame.kernel[kReadingKernelTaps - 1 - i];
  }
  std::array<float, kBins> re{};
  std::array<float, kBins> im{};
  fft.Forward(impulse.data(), re.data(), im.data());
  std::array<float, kBins> cut{};
  for (std::size_t k = 1; k < kBins; ++k) {
    // Squared magnitude to decibels: 0.01 gives a 20 dB cut. Boosts count as 0, and the tiny
    // addend keeps the logarithm finite. Bin 0 is left out and stays 0.
    cut[k] = std::max(0.0f, -10.0f * std::log10(re[k] * re[k] + im[k] * im[k] + 1e-20f));
    reading.maxReductionDb = std::max(reading.maxReductionDb, cut[k]);
  }
  for (int i = 0; i < kReadingBandCount; ++i) {
    const BinSpan span = SpanOf(frame.bands, i);
    // Tests the table's own limits, before clamping; an empty band keeps the reading's default.
    if (frame.bands.lo[i] > frame.bands.hi[i]) {
      continue;
    }
    float v = 0.0f;
    for (std::int32_t k = span.first; k <= span.last; ++k) {
      v = std::max(v, cut[k]);
    }
    reading.bandReductionDb[i] = v;
  }
  return reading;
}

}  // namespace elvarossine::plugin
