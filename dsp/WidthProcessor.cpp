#include "dsp/WidthProcessor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "dsp/RoundToInt.h"
#include "dsp/SampleRate.h"

namespace elvarossine::dsp {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGainSmoothingSeconds = 0.05;
constexpr double kWindowSeconds = 0.5;
constexpr double kSilenceSeconds = 2.0;
constexpr float kSilenceThreshold = 0.001f;
constexpr double kHighPassHz = 120.0;
constexpr double kHighPassMaxFraction = 0.49; // of the sample rate, keeps w0 below pi
constexpr double kAllPassDelaysAt48k[WidthProcessor::kAllPassStages] = {23.0, 53.0, 89.0, 131.0};
constexpr float kAllPassFeedback = 0.5f;
constexpr float kGainSnap = 0.000001f;
constexpr double kMonoBelowDb = -30.0;
constexpr double kStereoAboveDb = -20.0;
constexpr double kEnergyFloor = 1e-30;
constexpr float kDecorrelationMono = 0.75f;
constexpr float kDecorrelationStereo = 0.5f * 0.75f;

// One step of the gain smoothing. In single precision a small step stops changing the value
// long before it is within the snap distance of a target near 1 or 2 (the step falls below
// half a unit in the last place), so a step that makes no progress also takes the target;
// otherwise the gain would stay stuck about 1e-4 away and amount 0 would no longer pass the
// signal through unchanged.
float Glide(float value, float target, float coef) noexcept
{
  const float next = value + (target - value) * coef;
  return (next == value || std::fabs(target - next) <= kGainSnap) ? target : next;
}

} // namespace

WidthProcessor::WidthProcessor() noexcept = default;

void WidthProcessor::SetSampleRate(double sampleRate) noexcept
{
  const double fs = UsableSampleRate(sampleRate);
  mSampleRate = fs;
  mSmoothingCoef = static_cast<float>(1.0 - std::exp(-1.0 / (kGainSmoothingSeconds * fs)));
  mSilenceThreshold = kSilenceThreshold;
  mWindowLength = RoundToInt32(kWindowSeconds * fs);
  mSilenceLimit = RoundToInt32(kSilenceSeconds * fs);

  // Second-order high-pass (audio equaliser cookbook), Q = 1/sqrt(2).
  const double f0 = std::min(kHighPassMaxFraction * fs, kHighPassHz);
  const double w0 = 2.0 * kPi * f0 / fs;
  const double cosW0 = std::cos(w0);
  const double alpha = std::sin(w0) / std::sqrt(2.0);
  const double a0 = 1.0 + alpha;
  mHighPass.b0 = (1.0 + cosW0) / 2.0 / a0;
  mHighPass.b1 = -(1.0 + cosW0) / a0;
  mHighPass.b2 = mHighPass.b0;
  mHighPass.a1 = -2.0 * cosW0 / a0;
  mHighPass.a2 = (1.0 - alpha) / a0;

  for (int k = 0; k < kAllPassStages; ++k)
  {
    const std::int32_t delay = RoundToInt32(fs * kAllPassDelaysAt48k[k] / 48000.0);
    mAllPassDelays[k] = static_cast<std::uint64_t>(std::clamp<std::int32_t>(delay, 1, kAllPassRingSize - 1));
  }
  Reset();
}

void WidthProcessor::ApplySettings(const WidthSettings& settings) noexcept
{
  WidthSettings s = settings;
  if (!std::isfinite(s.mAmount))
    s.mAmount = 0.0f;
  s.mAmount = std::clamp(s.mAmount, -1.0f, 1.0f);
  if (s.mMode != mSettings.mMode)
    mListening.Reset();
  mSettings = s;
}

void WidthProcessor::Reset() noexcept
{
  ClearState();
  mListening.Reset();
  const GainTargets targets = ComputeTargets();
  mSideGain = targets.side;
  mDecorrelationGain = targets.decorrelation;
}

void WidthProcessor::ClearState() noexcept
{
  for (auto& ring : mAllPassRings)
    std::fill(std::begin(ring), std::end(ring), 0.0f);
  mAllPassPos = 0;
  mHighPass.ClearState();
  mDecorrelatorRunning = false;
}

bool WidthProcessor::SourceIsMono() const noexcept
{
  if (mSettings.mMode == kWidthModeMono)
    return true;
  return mSettings.mMode == kWidthModeAuto && (mMonoInput || mListening.decision == kWidthDecisionMono);
}

WidthProcessor::GainTargets WidthProcessor::ComputeTargets() const noexcept
{
  const float a = mSettings.mAmount;
  const bool mono = SourceIsMono();
  GainTargets t{};
  t.side = (a > 0.0f && mono) ? 1.0f : 1.0f + a;
  t.decorrelation = a <= 0.0f ? 0.0f : (mono ? kDecorrelationMono : kDecorrelationStereo) * a;
  return t;
}

void WidthProcessor::DecideWindow() noexcept
{
  Listening& l = mListening;
  const double r = 10.0 * std::log10(std::max(kEnergyFloor, l.sumSide) / std::max(kEnergyFloor, l.sumMid));
  if (r < kMonoBelowDb)
    l.decision = kWidthDecisionMono;
  else if (r > kStereoAboveDb)
    l.decision = kWidthDecisionStereo;
  else
    l.decision = l.previousDecision != kWidthDecisionNone ? l.previousDecision : kWidthDecisionStereo;
  l.relisten = false;
  l.windowCount = 0;
}

bool WidthProcessor::Listen(float mid, float side) noexcept
{
  const WidthDecision before = mListening.decision;
  const bool collecting = mListening.decision == kWidthDecisionNone || mListening.relisten;
  const bool silent = std::fabs(mid) < mSilenceThreshold && std::fabs(side) < mSilenceThreshold;
  if (silent)
  {
    if (mListening.windowCount > 0 || mListening.decision != kWidthDecisionNone)
    {
      ++mListening.silenceCount;
      if (mListening.silenceCount >= mSilenceLimit)
      {
        // A long silence: whatever was heard may no longer describe what comes next.
        if (mListening.decision != kWidthDecisionNone)
          mListening.previousDecision = mListening.decision;
        mListening.windowCount = 0;
        mListening.silenceCount = 0;
        mListening.sumMid = 0.0;
        mListening.sumSide = 0.0;
        mListening.relisten = true;
        return false;
      }
    }
    // Silence alone never starts a window; inside one it counts like any sample.
    if (mListening.windowCount <= 0)
      return false;
  }
  else
  {
    mListening.silenceCount = 0;
  }
  if (!collecting)
    return false;
  ++mListening.windowCount;
  mListening.sumMid += static_cast<double>(mid) * static_cast<double>(mid);
  mListening.sumSide += static_cast<double>(side) * static_cast<double>(side);
  if (mListening.windowCount >= mWindowLength)
    DecideWindow();
  return mListening.decision != before;
}

void WidthProcessor::Process(const double* const* inputs, double* const* outputs, int nFrames) noexcept
{
  if (nFrames <= 0 || inputs == nullptr || outputs == nullptr)
    return;
  const double* inL = inputs[0];
  const double* inR = inputs[1];
  double* outL = outputs[0];
  double* outR = outputs[1];
  if (inL == nullptr || inR == nullptr || outL == nullptr || outR == nullptr)
    return;

  const bool listening = mSettings.mMode == kWidthModeAuto && !mMonoInput;
  const float coef = mSmoothingCoef;
  GainTargets targets = ComputeTargets();
  // Gains and filter state live in scalar locals for the loop (so the filter's feedback never
  // goes through memory) and are written back at the end.
  float sideGain = mSideGain;
  float decorrelationGain = mDecorrelationGain;
  std::uint64_t pos = mAllPassPos;
  const double b0 = mHighPass.b0, b1 = mHighPass.b1, b2 = mHighPass.b2, a1 = mHighPass.a1, a2 = mHighPass.a2;
  double z1 = mHighPass.z1, z2 = mHighPass.z2;

  for (int i = 0; i < nFrames; ++i)
  {
    const double l = inL[i];
    const double r = inR[i];
    const double mid = (l + r) * 0.5;
    const double side = (l - r) * 0.5;

    if (listening && Listen(static_cast<float>(mid), static_cast<float>(side)))
      targets = ComputeTargets();

    if (sideGain != targets.side)
      sideGain = Glide(sideGain, targets.side, coef);
    if (decorrelationGain != targets.decorrelation)
      decorrelationGain = Glide(decorrelationGain, targets.decorrelation, coef);

    double v = static_cast<double>(sideGain - 1.0f) * side;
    if (decorrelationGain > 0.0f)
    {
      if (!mDecorrelatorRunning)
      {
        // The decorrelator always starts from silence, never from stale rings.
        ClearState();
        pos = 0;
        z1 = 0.0;
        z2 = 0.0;
        mDecorrelatorRunning = true;
      }
      // The rings and the filter feed back on themselves: a sample that is not a finite float
      // would stay in them for good, so it enters as silence.
      float x = static_cast<float>(mid);
      if (!std::isfinite(x))
        x = 0.0f;
#pragma GCC unroll 4
      for (int k = 0; k < kAllPassStages; ++k)
      {
        float* ring = mAllPassRings[k];
        const float d = ring[(pos - mAllPassDelays[k]) & kAllPassMask];
        const float w = x + kAllPassFeedback * d;
        ring[pos] = w;
        x = d - kAllPassFeedback * w;
      }
      pos = (pos + 1) & kAllPassMask;
      // The high-pass, transposed direct form II.
      const double hx = static_cast<double>(x);
      const double h = b0 * hx + z1;
      z1 = b1 * hx - a1 * h + z2;
      z2 = b2 * hx - a2 * h;
      v += static_cast<double>(decorrelationGain) * h;
    }
    else if (mDecorrelatorRunning)
    {
      mDecorrelatorRunning = false;
    }

    outL[i] = l + v;
    outR[i] = r - v;
  }

  mSideGain = sideGain;
  mDecorrelationGain = decorrelationGain;
  mAllPassPos = pos;
  mHighPass.z1 = z1;
  mHighPass.z2 = z2;
}

} // namespace elvarossine::dsp
