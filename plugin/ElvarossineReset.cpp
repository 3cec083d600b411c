// Sample-rate set-up and latency.

#include "plugin/Elvarossine.h"

#include "dsp/SampleRate.h"
#include "plugin/AnalyzerBandTable.h"
#include "plugin/ElvarossineConfig.h"

void Elvarossine::OnReset() {
  const double sr = GetSampleRate();

  // A NaN on either side counts as a change.
  if (!(sr == mPreparedSampleRate)) {
    mPreparedSampleRate = sr;
    mSmoother->SetSampleRate(sr);

    // The processors fall back to 48000 on their own; the fades need the same rule, also
    // for an infinite rate, which would otherwise give a step of 0 and fades that never move.
    const double rate = elvarossine::dsp::UsableSampleRate(sr);
    const double step = 1.0 / (rate * elvarossine::plugin::kStageFadeSeconds);
    for (elvarossine::plugin::StageFade* fade : {&mSmootherFade, &mDeltaFade, &mWidthFade, &mLimiterFade})
      fade->step = step;
    SettleStageFades();
    // The analyzer capture waits for a new detection.
    mAnalyzerFeed.SetLastFrame(mSmoother->GetFrameCounter());

    // The settings go first, so that the rate-dependent values are prepared with them.
    mWidthProcessor.ApplySettings(GetWidthSettings());
    mWidthProcessor.SetSampleRate(sr);

    mLimiter.ApplySettings(GetLimiterSettings());
    mLimiter.SetSampleRate(sr);

    // The next block never counts as a pause.
    mLastBlockTime = 0;
  }

  // The look-ahead is the latency while the settings the limiter last applied ask for it,
  // whether the limiter stage is on or off. This may run on the audio thread, so the value is
  // only stored here; the next idle tick on the main thread tells the host.
  // A look-ahead switched while no blocks run has not reached the limiter yet: without these
  // settings the host's restart after the report would bring back the old latency, and the next
  // idle tick would report the new one again, restart after restart. The limiter takes the
  // change through its own restart in the next block, as it would have there anyway.
  mLimiter.ApplySettings(GetLimiterSettings());
  mLimiterLatency.store(mLimiter.GetLookAhead(), std::memory_order_relaxed);
  const elvarossine::dsp::LimiterSettings& applied = mLimiter.GetSettings();
  const int latency = (applied.mHiQuality || applied.mTruePeak) ? mLimiterLatency.load(std::memory_order_relaxed) : 0;
  if (latency != GetLatency()) {
    iplug::IPlugProcessor::SetLatency(latency);
    mLatencyRecheck.store(true, std::memory_order_relaxed);
  }

  mAnalyzerFeed.SetBandTable(elvarossine::plugin::BuildAnalyzerBandTable(sr));
}
