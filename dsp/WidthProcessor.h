#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/Biquad.h"
#include "dsp/WidthSettings.h"

namespace elvarossine::dsp {

// Stereo width in mid/side form: narrows by lowering the side signal down to a mono
// fold-down, widens by raising it and by adding a decorrelated side synthesised from the
// mid signal. In AUTO mode it listens to the side-to-mid energy ratio in half-second
// windows to decide whether the source is mono or stereo. Two channels only; every
// buffer is a fixed member.
class WidthProcessor
{
public:
  static constexpr int kAllPassStages = 4;
  static constexpr int kAllPassRingSize = 1024; // power of two: positions are masked
  static constexpr std::uint64_t kAllPassMask = kAllPassRingSize - 1;

  WidthProcessor() noexcept;

  // Set-up thread, never during Process. A rate that is not a finite number above 0 is
  // taken as 48000. Ends with Reset.
  void SetSampleRate(double sampleRate) noexcept;
  // Audio thread (every block) and set-up.
  void ApplySettings(const WidthSettings& settings) noexcept;
  // Clears all state, restarts the listening and puts the gains at their targets at once.
  void Reset() noexcept;
  // Clears the decorrelator only.
  void ClearState() noexcept;
  void SetMonoInput(bool monoInput) noexcept { mMonoInput = monoInput; }
  // In place is allowed: both input samples of a frame are read before its outputs are
  // written. Nothing happens for nFrames <= 0.
  void Process(const double* const* inputs, double* const* outputs, int nFrames) noexcept;
  WidthDecision GetDecision() const noexcept { return mListening.decision; }

  // Read-only views for the owner and for tests.
  double GetSampleRate() const noexcept { return mSampleRate; }
  const WidthSettings& GetSettings() const noexcept { return mSettings; }
  bool GetMonoInput() const noexcept { return mMonoInput; }
  float GetSideGain() const noexcept { return mSideGain; }
  float GetDecorrelationGain() const noexcept { return mDecorrelationGain; }
  std::uint64_t GetAllPassDelay(int stage) const noexcept { return mAllPassDelays[stage]; }
  const Biquad& GetHighPass() const noexcept { return mHighPass; }
  std::int32_t GetWindowLength() const noexcept { return mWindowLength; }
  std::int32_t GetSilenceLimit() const noexcept { return mSilenceLimit; }

private:
  struct GainTargets
  {
    float side;
    float decorrelation;
  };

  // What the AUTO listening has heard and decided so far.
  struct Listening
  {
    WidthDecision decision = kWidthDecisionNone;
    // The decision before a long silence, kept for a window that decides nothing.
    WidthDecision previousDecision = kWidthDecisionNone;
    bool relisten = false; // a long silence asked for a new window
    std::int32_t windowCount = 0;
    std::int32_t silenceCount = 0;
    double sumMid = 0.0;
    double sumSide = 0.0;

    // Forgets everything heard: the next sound starts a new window with no decision.
    void Reset() noexcept { *this = Listening{}; }
    // After a long silence: keeps the decision in force and asks for a new window.
    void ForgetAfterLongSilence() noexcept;
  };

  bool SourceIsMono() const noexcept;
  GainTargets ComputeTargets() const noexcept;
  // One sample of the AUTO listening; returns true when the decision changed.
  bool Listen(float mid, float side) noexcept;
  bool IsSilent(float mid, float side) const noexcept
  {
    return std::fabs(mid) < mSilenceThreshold && std::fabs(side) < mSilenceThreshold;
  }
  void DecideWindow() noexcept;
  // The listening of frames [from, to) while a decision is in force and no window is open,
  // where a frame only counts silence. Returns the frame after the last one listened to: to,
  // or earlier once a long silence has asked for a new window.
  int CountSettledSilence(const double* inL, const double* inR, int from, int to) noexcept;
  // The decorrelator's input, the mid signal in single precision, for count frames.
  static void LoadChainInput(const double* inL, const double* inR, float* x, int count) noexcept;
  // The decorrelating all-pass stages over count consecutive frames from ring position pos,
  // in place; count is at most the shortest stage delay.
  void RunAllPassChain(float* x, int count, std::uint64_t pos) noexcept;

  // Frames whose gains are worked out ahead of the decorrelator and the output, in one pass.
  static constexpr int kChunk = 256;
  static constexpr int kAllPassLanes = 4;

  double mSampleRate = 48000.0;
  WidthSettings mSettings{};
  bool mMonoInput = false;
  float mSmoothingCoef = 1.0f;
  float mSideGain = 1.0f;
  float mDecorrelationGain = 0.0f;
  bool mDecorrelatorRunning = false;
  Biquad mHighPass{};
  float mAllPassRings[kAllPassStages][kAllPassRingSize]{};
  std::uint64_t mAllPassDelays[kAllPassStages]{};
  std::uint64_t mAllPassPos = 0;
  Listening mListening{};
  float mSilenceThreshold = 0.001f;
  std::int32_t mWindowLength = 24000;
  std::int32_t mSilenceLimit = 96000;
};

} // namespace elvarossine::dsp
