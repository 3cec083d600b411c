// The processing chain: Smoother, Width and Limiter on chunks of the block, each crossfaded
// against its own dry signal when switched, then the meters and the output guard.
// Audio thread only: no allocation, no lock, nothing thrown.

#include "plugin/AtomicMax.h"
#include "plugin/ChannelCopy.h"
#include "plugin/ChunkLoop.h"
#include "plugin/DenormalGuard.h"
#include "plugin/Elvarossine.h"
#include "plugin/ProcessingGap.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

using namespace elvarossine::plugin;
using elvarossine::dsp::WidthDecision;
using elvarossine::dsp::WidthMode;

namespace {

// The steady clock does not jump when the system time is set, so a clock change cannot pass for a
// pause between blocks.
int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

using DryScratch = std::array<std::array<double, kProcessChunk>, kMaxChannels>;

// Keeps a copy of a chunk's samples before a stage processes them in place.
void KeepDry(double* const* chunk, int nChannels, int n, DryScratch& scratch, double** dry) {
  for (int c = 0; c < nChannels; ++c) {
    std::copy(chunk[c], chunk[c] + n, scratch[static_cast<std::size_t>(c)].begin());
    dry[c] = scratch[static_cast<std::size_t>(c)].data();
  }
}

} // namespace

void Elvarossine::ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) {
  DenormalGuard denormals;
  nFrames = std::max(0, nFrames);
  const int nIn = NInChansConnected();
  const int nOut = outputs == nullptr ? 0 : NOutChansConnected();
  CopyInputsToOutputs(inputs, nIn, outputs, nOut, nFrames);

  // A pause in real-time processing, or a request, restarts every stage's history.
  const int64_t now = SteadyNowNs();
  const bool gap = IsProcessingGap(mLastBlockTime, now, GetRenderingOffline());
  const bool requested = mStageResetRequested.exchange(false, std::memory_order_relaxed);
  if (requested || gap)
    ResetAllStagesForGap();

  const bool bypass = ParamOn(kBypass);
  RunSmootherStage(nIn, nOut, nFrames, bypass, outputs);
  mConnectedInputs.store(nIn, std::memory_order_relaxed);
  mConnectedOutputs.store(nOut, std::memory_order_relaxed);
  RunWidthStage(nIn, nOut, nFrames, bypass, outputs);

  const bool badBeforeLimiter = mOutputGuard.enabled && !AllSamplesFinite(outputs, nOut, nFrames);

  const bool editorOpen = mEditorOpen.load(std::memory_order_relaxed);
  float gainReductionDb = 0.0f;
  float outputPeak = 0.0f;
  RunLimiterStage(nOut, nFrames, bypass, editorOpen, outputs, gainReductionDb, outputPeak);

  mLastBlockGainReductionDb.store(gainReductionDb, std::memory_order_relaxed);
  RaiseAtomicMax(mHeldGainReductionDb, gainReductionDb);
  if (editorOpen) {
    RaiseAtomicMax(mMeterGainReductionDb, gainReductionDb);
    RaiseAtomicMax(mMeterOutputPeak, outputPeak);
  }

  if (mOutputGuard.enabled && (badBeforeLimiter || !AllSamplesFinite(outputs, nOut, nFrames))) {
    OutputGuard::Sanitize(outputs, nOut, nFrames);
    mSmoother->Reset();
    mWidthProcessor.Reset();
    mLimiter.RestartDelayLine();
    // The look-ahead still holds the end of the silenced block, which the restarted detectors
    // never saw: it leaves as silence too, then the sound fades in.
    mLimiter.SilenceForLatency();
  }

  mLastBlockTime = SteadyNowNs();
}

void Elvarossine::OnProcessingStart() {
  // Nothing from before the start may be heard, and nothing fades in: each stage takes its
  // settings as they are and starts with cleared history, as a fresh instance does; the limiter's
  // cleared delay line gives silence for the latency. A reset that the idle work requested is
  // covered by this one.
  mStageResetRequested.store(false, std::memory_order_relaxed);
  mSmoother->Reset();
  mWidthProcessor.ApplySettings(GetWidthSettings());
  mWidthProcessor.Reset();
  mLimiter.ApplySettings(GetLimiterSettings());
  mLimiter.Reset();
  SettleStageFades();
  // The time since the last block is no pause.
  mLastBlockTime = 0;
}

void Elvarossine::SettleStageFades() {
  const bool bypass = ParamOn(kBypass);
  mSmootherFade.Settle(!bypass && ParamOn(kSmootherActive));
  // DELTA listening always restarts from the smoothed signal.
  mDeltaFade.Settle(false);
  mWidthFade.Settle(!bypass && ParamOn(kWidthActive));
  mLimiterFade.Settle(!bypass && ParamOn(kLimiterActive));
}

// The fades keep their positions here, so a switch that was half crossfaded carries on from where
// it stood.
void Elvarossine::ResetAllStagesForGap() {
  mSmoother->Reset();
  mWidthProcessor.ClearState();
  mLimiter.RestartDelayLine();
  mLimiter.SilenceForLatency();
}

void Elvarossine::RunSmootherStage(int nIn, int nOut, int nFrames, bool bypass, iplug::sample** outputs) {
  const int nChannels = std::min({nIn, nOut, kMaxChannels});
  const bool started = mSmootherFade.BeginBlock(!bypass && ParamOn(kSmootherActive));

  if (!mSmootherFade.active || nChannels <= 0) {
    // DELTA follows the Smoother: cleared whenever it does not run.
    mDeltaFade.Settle(false);
    mAnalyzerFeed.SetActive(false);
    return;
  }

  if (started)
    mSmoother->Reset();
  mSmoother->ApplySettings(GetSmootherSettings());
  mDeltaFade.target = mSmootherFade.target && mDeltaListening.load(std::memory_order_relaxed);

  ForEachChunk(nFrames, [&](int start, int n) {
    double* chunk[kMaxChannels] = {};
    double* dry[kMaxChannels] = {};
    for (int c = 0; c < nChannels; ++c)
      chunk[c] = outputs[c] + start;
    // DELTA moves what is heard towards what the Smoother took out of the dry signal; settled
    // off, it leaves the mix as it is.
    const bool deltaOff = !mDeltaFade.target && mDeltaFade.value <= 0.0;
    if (deltaOff && mSmootherFade.IsSettledOn()) {
      mSmoother->Process(chunk, chunk, nChannels, n);
      return;
    }
    KeepDry(chunk, nChannels, n, mDryScratch, dry);
    mSmoother->Process(chunk, chunk, nChannels, n);
    mSmootherFade.Mix(dry, chunk, nChannels, n);
    if (deltaOff)
      return;
    for (int i = 0; i < n; ++i) {
      const double d = mDeltaFade.Advance();
      for (int c = 0; c < nChannels; ++c)
        chunk[c][i] = StageFade::Crossfade(chunk[c][i], dry[c][i] - chunk[c][i], d);
    }
  });

  for (int c = nChannels; c < nOut; ++c)
    if (outputs[c] != outputs[0])
      std::copy(outputs[0], outputs[0] + nFrames, outputs[c]);

  CaptureSmootherAnalyzer();
}

void Elvarossine::RunWidthStage(int nIn, int nOut, int nFrames, bool bypass, iplug::sample** outputs) {
  const bool started = mWidthFade.BeginBlock(!bypass && ParamOn(kWidthActive) && nOut >= 2);

  if (mWidthFade.active && nOut >= 2) {
    mWidthProcessor.SetMonoInput(nIn < 2);
    mWidthProcessor.ApplySettings(GetWidthSettings());
    if (started)
      mWidthProcessor.Reset();

    ForEachChunk(nFrames, [&](int start, int n) {
      double* chunk[2] = {outputs[0] + start, outputs[1] + start};
      if (mWidthFade.IsSettledOn()) {
        mWidthProcessor.Process(chunk, chunk, n);
        return;
      }
      double* dry[2] = {};
      KeepDry(chunk, 2, n, mDryScratch, dry);
      mWidthProcessor.Process(chunk, chunk, n);
      mWidthFade.Mix(dry, chunk, 2, n);
    });
  }

  const WidthMode appliedMode = mWidthProcessor.GetSettings().mMode;
  WidthDecision decided;
  if (appliedMode == elvarossine::dsp::kWidthModeStereo)
    decided = elvarossine::dsp::kWidthDecisionStereo;
  else if (appliedMode == elvarossine::dsp::kWidthModeMono)
    decided = elvarossine::dsp::kWidthDecisionMono;
  else if (mWidthProcessor.GetMonoInput())
    decided = elvarossine::dsp::kWidthDecisionMono;
  else
    decided = mWidthProcessor.GetDecision();
  mDecidedWidthMode.store(static_cast<int>(decided), std::memory_order_relaxed);
}

void Elvarossine::RunLimiterStage(int nOut, int nFrames, bool bypass, bool editorOpen, iplug::sample** outputs,
                                  float& gainReductionDb, float& outputPeak) {
  const int nLim = std::min(nOut, kMaxChannels);
  const bool started = mLimiterFade.BeginBlock(!bypass && ParamOn(kLimiterActive));

  mLimiter.ApplySettings(GetLimiterSettings());
  mLimiter.SetMeterTruePeak(editorOpen);

  gainReductionDb = 0.0f;
  outputPeak = 0.0f;
  if (nLim <= 0)
    return;

  const bool run = mLimiterFade.active;
  if (started)
    mLimiter.RestartDelayLine();

  // Settled on, the crossfade gives the limited signal as it is: no dry copy is needed.
  const bool settledOn = mLimiterFade.IsSettledOn();
  ForEachChunk(nFrames, [&](int start, int n) {
    double* chunk[2] = {outputs[0] + start, outputs[nLim - 1] + start};
    if (run && settledOn) {
      mLimiter.Process(chunk, chunk, nLim, n, nullptr);
    } else if (run) {
      double* dry[2] = {mDryScratch[0].data(), mDryScratch[1].data()};
      mLimiter.Process(chunk, chunk, nLim, n, dry);
      mLimiterFade.Mix(dry, chunk, nLim, n);
    } else {
      mLimiter.ProcessDelayOnly(chunk, chunk, nLim, n, nullptr);
    }
  });

  float takenReductionDb = 0.0f;
  float takenPeak = 0.0f;
  mLimiter.TakeMeterValues(takenReductionDb, takenPeak);
  if (run) {
    gainReductionDb = takenReductionDb;
    outputPeak = takenPeak;
  } else if (editorOpen) {
    for (int c = 0; c < nLim; ++c)
      for (int i = 0; i < nFrames; ++i)
        outputPeak = std::max(outputPeak, std::fabs(static_cast<float>(outputs[c][i])));
  }
}
