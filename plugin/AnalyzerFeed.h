#pragma once

// The hand-over of the smoother's analysis from the audio thread to the editor.
//
// The audio thread captures (at most once per block, only while the editor is
// open and only after a new detection) the per-band prominence maxima and a copy
// of the current kernel; the editor thread takes the latest complete capture on
// every display frame and measures the kernel's cut there. The two sides meet in
// a triple buffer: the audio side fills its own frame and swaps it in with one
// atomic exchange, the editor side swaps out the newest frame with another, so
// neither side ever waits and the reader never sees a frame being written.

#include <array>
#include <atomic>
#include <cstdint>

#include "dsp/RealFft.h"
#include "dsp/SmootherEngine.h"
#include "plugin/AnalyzerBandTable.h"
#include "plugin/SmootherAnalyzerReading.h"

namespace elvarossine::plugin {

static_assert(kReadingKernelTaps == static_cast<int>(dsp::kKernelTaps));

class AnalyzerFeed {
public:
  AnalyzerFeed() = default;
  AnalyzerFeed(const AnalyzerFeed&) = delete;
  AnalyzerFeed& operator=(const AnalyzerFeed&) = delete;

  // --- Audio side: the audio thread, and the set-up (never during processing).

  // The band table for the current sample rate.
  void SetBandTable(const AnalyzerBandTable& table) { mBandTable = table; }
  const AnalyzerBandTable& GetBandTable() const { return mBandTable; }

  // The engine's detection count at the last capture; set on a set-up so that
  // the capture waits for a new detection.
  void SetLastFrame(std::uint64_t frame) { mLastFrame = frame; }
  std::uint64_t GetLastFrame() const { return mLastFrame; }

  // After each block in which the Smoother stage ran. Marks the stage active;
  // with the editor open and a detection since the last capture, reduces the
  // prominences (1025 bins) to band maxima and copies the kernel (512 taps,
  // oldest first) unless it is the identity. No allocation, lock or wait.
  void Capture(const dsp::SmootherEngine& engine, bool editorOpen);
  void Capture(const float* prominence, const float* kernel, bool kernelIsIdentity,
               std::uint64_t frameCounter, bool editorOpen);

  // Cleared in every block in which the Smoother stage does not run.
  void SetActive(bool active) { mActive.store(active, std::memory_order_relaxed); }

  // --- Editor side: the editor's thread only.

  // The reading of the newest capture; fft is the reader's own transform.
  SmootherAnalyzerReading Read(dsp::RealFft2048& fft);

  bool IsActive() const { return mActive.load(std::memory_order_relaxed); }

private:
  struct Frame {
    AnalyzerBandTable bands;
    std::array<float, kReadingBandCount> bandLevelDb{};
    std::array<float, kReadingKernelTaps> kernel{};
    bool kernelValid = false;
  };

  static constexpr std::uint8_t kIndexMask = 0x3;
  static constexpr std::uint8_t kFresh = 0x4;  // the middle frame is newer than the reader's

  std::array<Frame, 3> mFrames{};
  std::atomic<std::uint8_t> mMiddle{2};  // frame index, plus kFresh once written
  std::uint8_t mBack = 1;                // audio side's frame
  std::uint8_t mFront = 0;               // editor side's frame

  AnalyzerBandTable mBandTable{};  // audio side
  std::uint64_t mLastFrame = 0;    // audio side
  std::atomic<bool> mActive{false};
};

}  // namespace elvarossine::plugin
