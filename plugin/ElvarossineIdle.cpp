// Idle work: the main-thread side of what the audio thread, the host's state calls and the preset
// code only request. Runs every 20 ms on the host's main thread, editor open or not.

#include "plugin/Elvarossine.h"

#include "plugin/HostTrackColor.h"
#include "plugin/PresetModifiedTest.h"
#include "plugin/ReaperTrackInfo.h"
#include "plugin/TrackTitle.h"

using namespace elvarossine::plugin;

void Elvarossine::OnIdle() {
  FollowHostTrackColor();
  // The editor is rebuilt in the new theme when it next opens; a request made while it is
  // closed has nothing to rebuild.
  mRethemeRequested.exchange(false, std::memory_order_relaxed);
  UpdateTrackTitle();
  RunPendingPresetSave();
  UpdatePresetModifiedMark();
  // Host bypass passes audio by without ProcessBlock, so the stages would resume from stale
  // state; the first block afterwards starts them afresh.
  if (GetBypassed())
    mStageResetRequested.store(true, std::memory_order_relaxed);
  ReportLatencyChange();
}

void Elvarossine::FollowHostTrackColor() {
  if (mThemeIndex.load(std::memory_order_relaxed) != kThemeDawColor)
    return;
  // REAPER's own track colour first; a track without one falls back to the channel context.
  const int color = ReaperTrackColor(mReaperHost).value_or(ChannelContextTrackColor(GetChannelColor()));
  if (color != mHostTrackColor) {
    mHostTrackColor = color;
    mRethemeRequested.store(true, std::memory_order_relaxed);
  }
}

void Elvarossine::UpdateTrackTitle() {
  std::string title;
  if (auto reaperTitle = ReaperTrackTitle(mReaperHost))
    title = std::move(*reaperTitle);
  else if (!GetChannelName().empty())
    title = TrackTitle(GetChannelIndex(), GetChannelName());
  if (title != mLastTitle)
    mLastTitle = std::move(title);
}

void Elvarossine::UpdatePresetModifiedMark() {
  if (mSnapshotRequested.exchange(false, std::memory_order_relaxed)) {
    mPresetSnapshot = GetParamValues();
    mPresetModified = mModifiedAfterSnapshot;
    mModifiedAfterSnapshot = false;
    return;
  }
  if (mPresetModified || GetCurrentPresetName().empty())
    return;
  if (CompareWithSnapshot(GetParamValues(), mPresetSnapshot) == SnapshotComparison::kLeft)
    mPresetModified = true;
}

void Elvarossine::ReportLatencyChange() {
  const int latency = ParamOn(kLimiterHiQuality) || ParamOn(kLimiterTruePeak) ? mLimiterLatency : 0;
  // A latency that OnReset stored already (possibly on the audio thread) still has to reach the
  // host from here.
  if (latency != GetLatency() || mLatencyRecheck.exchange(false, std::memory_order_relaxed)) {
    iplug::IPlugProcessor::SetLatency(latency);
    // Main thread: the wrapper also asks the host to restart with the latency-changed flag.
    iplug::IPlugVST3::SetLatency(latency);
  }
}
