#include "dsp/WidthProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <iterator>
#include <limits>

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

void WidthProcessor::Listening::ForgetAfterLongSilence() noexcept
{
  if (decision != kWidthDecisionNone)
    previousDecision = decision;
  windowCount = 0;
  silenceCount = 0;
  sumMid = 0.0;
  sumSide = 0.0;
  relisten = true;
}

bool WidthProcessor::Listen(float mid, float side) noexcept
{
  const WidthDecision before = mListening.decision;
  const bool collecting = mListening.decision == kWidthDecisionNone || mListening.relisten;
  if (IsSilent(mid, side))
  {
    if (mListening.windowCount > 0 || mListening.decision != kWidthDecisionNone)
    {
      ++mListening.silenceCount;
      if (mListening.silenceCount >= mSilenceLimit)
      {
        // A long silence: whatever was heard may no longer describe what comes next.
        mListening.ForgetAfterLongSilence();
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

int WidthProcessor::CountSettledSilence(const double* inL, const double* inR, int from, int to) noexcept
{
  // With a decision in force and no window open, listening to a frame only counts silence.
  const auto silentAt = [&](int i) noexcept {
    return IsSilent(static_cast<float>((inL[i] + inR[i]) * 0.5), static_cast<float>((inL[i] - inR[i]) * 0.5));
  };
  std::int32_t silence = mListening.silenceCount;
  if (static_cast<std::int64_t>(silence) + (to - from) < mSilenceLimit)
  {
    // No silence can grow long here: the count is the silent frames after the last sound.
    int i = to;
    while (i > from && silentAt(i - 1))
      --i;
    mListening.silenceCount = i > from ? to - i : silence + (to - from);
    return to;
  }
  for (int i = from; i < to; ++i)
  {
    silence = silentAt(i) ? silence + 1 : 0;
    if (silence >= mSilenceLimit)
    {
      mListening.ForgetAfterLongSilence();
      return i + 1;
    }
  }
  mListening.silenceCount = silence;
  return to;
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

  // One frame's listening and gain glides.
  const auto advanceGains = [&](double mid, double side) noexcept {
    if (listening && Listen(static_cast<float>(mid), static_cast<float>(side)))
      targets = ComputeTargets();
    if (sideGain != targets.side)
      sideGain = Glide(sideGain, targets.side, coef);
    if (decorrelationGain != targets.decorrelation)
      decorrelationGain = Glide(decorrelationGain, targets.decorrelation, coef);
  };
  // Gains at their targets and a listening that can only count silence: until a long silence
  // asks for a new window, the frames change nothing but the silence count.
  const auto settled = [&]() noexcept {
    return sideGain == targets.side && decorrelationGain == targets.decorrelation &&
           (!listening || (mListening.decision != kWidthDecisionNone && !mListening.relisten));
  };
  // Advances the listening and the gains over frames [from, to), calling
  // framesDone(first, end, sideGain, decorrelationGain) in order for runs of frames that
  // share their gains.
  const auto advanceFrames = [&](int from, int to, auto&& framesDone) noexcept {
    for (int i = from; i < to;)
    {
      if (settled())
      {
        const int end = listening ? CountSettledSilence(inL, inR, i, to) : to;
        framesDone(i, end, sideGain, decorrelationGain);
        i = end;
        continue;
      }
      const double l = inL[i];
      const double r = inR[i];
      advanceGains((l + r) * 0.5, (l - r) * 0.5);
      framesDone(i, i + 1, sideGain, decorrelationGain);
      ++i;
    }
  };

  // Without widening the decorrelation target is 0 whatever the listening decides: with the
  // gain at 0 too, no frame of the block decorrelates.
  if (mSettings.mAmount <= 0.0f && decorrelationGain == 0.0f)
  {
    mDecorrelatorRunning = false;
    advanceFrames(0, nFrames, [&](int first, int end, float side, float) noexcept {
      const double g = static_cast<double>(side - 1.0f);
      // Two frames at a time; both inputs of a pair are read before its outputs are written.
      const __m128d gains = _mm_set1_pd(g);
      const __m128d half = _mm_set1_pd(0.5);
      int i = first;
      for (; i + 2 <= end; i += 2)
      {
        const __m128d l = _mm_loadu_pd(inL + i);
        const __m128d r = _mm_loadu_pd(inR + i);
        const __m128d v = _mm_mul_pd(gains, _mm_mul_pd(_mm_sub_pd(l, r), half));
        _mm_storeu_pd(outL + i, _mm_add_pd(l, v));
        _mm_storeu_pd(outR + i, _mm_sub_pd(r, v));
      }
      for (; i < end; ++i)
      {
        const double l = inL[i];
        const double r = inR[i];
        const double v = g * ((l - r) * 0.5);
        outL[i] = l + v;
        outR[i] = r - v;
      }
    });
    mSideGain = sideGain;
    return;
  }

  // A stage reads its ring one delay back, so the samples of a batch no longer than the
  // shortest delay are independent within every stage: the all-pass chain runs stage by
  // stage over the whole batch in vector lanes, each lane doing the scalar operations.
  std::uint64_t shortestDelay = kChunk;
  for (const std::uint64_t delay : mAllPassDelays)
    shortestDelay = std::min(shortestDelay, delay);
  // A whole number of vectors where the delay allows. (Before a sample rate is set the delays
  // are 0: one frame at a time, read before written.)
  int batch = std::max(1, static_cast<int>(shortestDelay));
  if (batch >= kAllPassLanes)
    batch -= batch % kAllPassLanes;

  // Per chunk: the listening and gains of every frame, then runs of frames with and without
  // the decorrelator. In a run with it, the all-pass batches go first and the serial high-pass
  // then has a loop of its own over the whole run.
  float sideGains[kChunk];
  float decorrelationGains[kChunk];
  alignas(16) float chain[kChunk];
  // The output of frames [from, to) of the chunk at start, gainsAt(j) giving frame j's gains.
  const auto output = [&](int start, int from, int to, bool decorrelating, auto&& gainsAt) noexcept {
    if (!decorrelating)
    {
      for (int j = from; j < to; ++j)
      {
        const int i = start + j;
        const double l = inL[i];
        const double r = inR[i];
        const double v = static_cast<double>(gainsAt(j).side - 1.0f) * ((l - r) * 0.5);
        outL[i] = l + v;
        outR[i] = r - v;
      }
      return;
    }
    for (int j = from; j < to; ++j)
    {
      const int i = start + j;
      const double l = inL[i];
      const double r = inR[i];
      const double side = (l - r) * 0.5;
      // The high-pass, transposed direct form II.
      const double hx = static_cast<double>(chain[j]);
      const double h = b0 * hx + z1;
      z1 = b1 * hx - a1 * h + z2;
      z2 = b2 * hx - a2 * h;
      const GainTargets g = gainsAt(j);
      double v = static_cast<double>(g.side - 1.0f) * side;
      v += static_cast<double>(g.decorrelation) * h;
      outL[i] = l + v;
      outR[i] = r - v;
    }
  };
  for (int start = 0; start < nFrames; start += kChunk)
  {
    const int count = std::min(kChunk, nFrames - start);
    // Most chunks share one pair of gains: then the gains stay out of the arrays.
    bool uniform = false;
    GainTargets uniformGains{};
    advanceFrames(start, start + count, [&](int first, int end, float side, float decorrelation) noexcept {
      if (first == start && end == start + count)
      {
        uniform = true;
        uniformGains = {side, decorrelation};
        return;
      }
      std::fill(sideGains + (first - start), sideGains + (end - start), side);
      std::fill(decorrelationGains + (first - start), decorrelationGains + (end - start), decorrelation);
    });
    LoadChainInput(inL + start, inR + start, chain, count);

    // Runs of frames with and without the decorrelator, in order (a run without it stops
    // the decorrelator, so the next run with it starts from silence).
    for (int runStart = 0; runStart < count;)
    {
      const bool decorrelating = (uniform ? uniformGains.decorrelation : decorrelationGains[runStart]) > 0.0f;
      int runEnd = uniform ? count : runStart + 1;
      while (runEnd < count && (decorrelationGains[runEnd] > 0.0f) == decorrelating)
        ++runEnd;
      if (!decorrelating)
      {
        mDecorrelatorRunning = false;
      }
      else if (!mDecorrelatorRunning)
      {
        // The decorrelator always starts from silence, never from stale rings.
        ClearState();
        pos = 0;
        z1 = 0.0;
        z2 = 0.0;
        mDecorrelatorRunning = true;
      }
      // With the decorrelator, each all-pass batch goes before the output of the batch before
      // it: the high-pass in the output is one long serial chain, and the all-pass work, which
      // does not wait on it, runs in its shadow. (The output calls stay written out: with a lambda
      // around them the whole stage measured about a third slower.)
      int ready = runStart;
      for (int b = runStart; decorrelating && b < runEnd; b += batch)
      {
        const int n = std::min(batch, runEnd - b);
        RunAllPassChain(chain + b, n, pos);
        pos = (pos + static_cast<std::uint64_t>(n)) & kAllPassMask;
        if (uniform)
          output(start, ready, b, true, [&](int) noexcept { return uniformGains; });
        else
          output(start, ready, b, true, [&](int j) noexcept {
            return GainTargets{sideGains[j], decorrelationGains[j]};
          });
        ready = b;
      }
      if (uniform)
        output(start, ready, runEnd, decorrelating, [&](int) noexcept { return uniformGains; });
      else
        output(start, ready, runEnd, decorrelating, [&](int j) noexcept {
          return GainTargets{sideGains[j], decorrelationGains[j]};
        });
      runStart = runEnd;
    }
  }

  mSideGain = sideGain;
  mDecorrelationGain = decorrelationGain;
  mAllPassPos = pos;
  mHighPass.z1 = z1;
  mHighPass.z2 = z2;
}

void WidthProcessor::LoadChainInput(const double* inL, const double* inR, float* x, int count) noexcept
{
  // The rings and the filter feed back on themselves: a sample that is not a finite float
  // would stay in them for good, so it enters as silence. (|x| <= the largest float is
  // false for infinities and NaN alike.) Four frames at a time, each converted alone.
  const __m128d half = _mm_set1_pd(0.5);
  const __m128 magnitudeBits = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
  int j = 0;
  for (; j + 4 <= count; j += 4)
  {
    const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_loadu_pd(inL + j), _mm_loadu_pd(inR + j)), half));
    const __m128 high =
        _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(_mm_loadu_pd(inL + j + 2), _mm_loadu_pd(inR + j + 2)), half));
    const __m128 m = _mm_movelh_ps(low, high);
    const __m128 finite = _mm_cmple_ps(_mm_and_ps(m, magnitudeBits), largest);
    _mm_storeu_ps(x + j, _mm_and_ps(m, finite));
  }
  for (; j < count; ++j)
  {
    const float m = static_cast<float>((inL[j] + inR[j]) * 0.5);
    x[j] = std::isfinite(m) ? m : 0.0f;
  }
}

void WidthProcessor::RunAllPassChain(float* x, int count, std::uint64_t pos) noexcept
{
  using Vec = float __attribute__((vector_size(kAllPassLanes * sizeof(float))));
  constexpr int kLanes = kAllPassLanes;
  // No frame of the batch reads what the batch writes (a stage reads its ring one delay back),
  // so each frame may go through all the stages at once, its sample staying in a register
  // from one stage to the next. In spans where no stage's read or write position wraps
  // around its ring, four frames at a time.
  for (int j = 0; j < count;)
  {
    const std::uint64_t writeAt = (pos + static_cast<std::uint64_t>(j)) & kAllPassMask;
    std::uint64_t readAt[kAllPassStages];
    std::uint64_t room = kAllPassRingSize - writeAt;
#pragma GCC unroll 4
    for (int k = 0; k < kAllPassStages; ++k)
    {
      readAt[k] = (writeAt - mAllPassDelays[k]) & kAllPassMask;
      room = std::min(room, kAllPassRingSize - readAt[k]);
    }
    const int span = static_cast<int>(std::min<std::uint64_t>(room, static_cast<std::uint64_t>(count - j)));
    float* const io = x + j;
    int n = 0;
    for (; n + kLanes <= span; n += kLanes)
    {
      Vec v;
      std::memcpy(&v, io + n, sizeof v);
#pragma GCC unroll 4
      for (int k = 0; k < kAllPassStages; ++k)
      {
        Vec d;
        std::memcpy(&d, mAllPassRings[k] + readAt[k] + n, sizeof d);
        const Vec w = v + kAllPassFeedback * d;
        std::memcpy(mAllPassRings[k] + writeAt + n, &w, sizeof w);
        v = d - kAllPassFeedback * w;
      }
      std::memcpy(io + n, &v, sizeof v);
    }
    for (; n < span; ++n)
    {
      float v = io[n];
#pragma GCC unroll 4
      for (int k = 0; k < kAllPassStages; ++k)
      {
        const float d = mAllPassRings[k][readAt[k] + n];
        const float w = v + kAllPassFeedback * d;
        mAllPassRings[k][writeAt + n] = w;
        v = d - kAllPassFeedback * w;
      }
      io[n] = v;
    }
    j += span;
  }
}

} // namespace elvarossine::dsp
