#pragma once
// Test-only view of the plug-in's private state, for checks that its outputs cannot show while
// the processors are stand-ins (fade positions, requests, meter maxima).

#include "plugin/Elvarossine.h"

class ElvarossineTestAccess {
public:
  explicit ElvarossineTestAccess(Elvarossine& plug) : p(plug) {}
  elvarossine::plugin::StageFade& SmootherFade() { return p.mSmootherFade; }
  elvarossine::plugin::StageFade& DeltaFade() { return p.mDeltaFade; }
  elvarossine::plugin::StageFade& WidthFade() { return p.mWidthFade; }
  elvarossine::plugin::StageFade& LimiterFade() { return p.mLimiterFade; }
  void SetDeltaListening(bool on) { p.mDeltaListening = on; }
  void SetEditorOpen(bool on) { p.mEditorOpen = on; }
  void SetGuard(bool on) { p.mOutputGuard.enabled = on; }
  bool GuardEnabled() const { return p.mOutputGuard.enabled; }
  void RequestStageReset() { p.mStageResetRequested = true; }
  bool StageResetRequested() const { return p.mStageResetRequested.load(); }
  int64_t LastBlockTime() const { return p.mLastBlockTime; }
  int DecidedWidthMode() const { return p.mDecidedWidthMode.load(); }
  int ConnectedInputs() const { return p.mConnectedInputs.load(); }
  int ConnectedOutputs() const { return p.mConnectedOutputs.load(); }
  float MeterOutputPeak() const { return p.mMeterOutputPeak.load(); }
  float MeterGainReduction() const { return p.mMeterGainReductionDb.load(); }
  float HeldGainReduction() const { return p.mHeldGainReductionDb.load(); }
  bool AnalyzerActive() const { return p.mAnalyzerFeed.IsActive(); }
  int SelectedNode() const { return p.mSelectedNode; }
  int ThemeIndex() const { return p.mThemeIndex.load(); }
  double LinkCeiling() const { return p.mLinkCeiling; }
  // Sample-rate set-up and latency.
  double PreparedSampleRate() const { return p.mPreparedSampleRate; }
  int LimiterLatency() const { return p.mLimiterLatency.load(); }
  bool LatencyRecheck() const { return p.mLatencyRecheck.load(); }
  void ClearLatencyRecheck() { p.mLatencyRecheck = false; }
  int32_t AnalyzerBandLo(size_t band) const { return p.mAnalyzerFeed.GetBandTable().lo[band]; }
  int32_t AnalyzerBandHi(size_t band) const { return p.mAnalyzerFeed.GetBandTable().hi[band]; }
  uint64_t AnalyzerLastFrame() const { return p.mAnalyzerFeed.GetLastFrame(); }
  const elvarossine::dsp::Limiter& Limiter() const { return p.mLimiter; }
  const elvarossine::dsp::WidthProcessor& WidthProcessor() const { return p.mWidthProcessor; }
  const elvarossine::dsp::SmootherEngine& Smoother() const { return *p.mSmoother; }

private:
  Elvarossine& p;
};
