// Idle work: the main-thread side of what the audio thread, the host's state calls and the preset
// code only request. Runs every 20 ms on the host's main thread, editor open or not.

#include "plugin/Elvarossine.h"

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/HostTrackColor.h"
#include "plugin/PresetModifiedTest.h"
#include "plugin/ReaperTrackInfo.h"
#include "plugin/TrackTitle.h"
#include "ui/ControlTag.h"

#include <charconv>
#include <string>

using namespace elvarossine::plugin;
using iplug::igraphics::IColor;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::ITextControl;

namespace {

// What the title shows while the host names no track.
constexpr const char* kTitleWithoutTrack = "ELVAROSSINE";
// Status line colours: grey without latency, orange with.
constexpr IColor kStatusNoLatencyColor(77, 250, 250, 250);
constexpr IColor kStatusLatencyColor(255, 255, 157, 46);

ITextControl* TextControlWithTag(IGraphics& g, int tag) {
  return dynamic_cast<ITextControl*>(g.GetControlWithTag(tag));
}

} // namespace

void Elvarossine::OnIdle() {
  if (IGraphics* g = GetUI()) {
    // A screen scale the host set without resizing its frame afterwards: the stored size is
    // the window's at the new scale, so that the next opening is as big as this window.
    if (g->GetScreenScale() != mScreenScale)
      SetEditorSize(g->WindowWidth(), g->WindowHeight());
    mScreenScale = g->GetScreenScale();
  }
  FollowHostTrackColor();
  RebuildEditorIfRequested();
  UpdateTrackTitle();
  RunPendingPresetSave();
  UpdatePresetModifiedMark();
  // Host bypass passes audio by without ProcessBlock, so the stages would resume from stale
  // state; the first block afterwards starts them afresh.
  if (GetBypassed())
    mStageResetRequested.store(true, std::memory_order_relaxed);
  ReportLatencyChange();
  UpdateStatusLine();
  FeedLimiterMeters();
}

void Elvarossine::RebuildEditorIfRequested() {
  // The theme's colours are copied into the controls when they are made, so a new theme needs
  // new controls. A request made while the editor is closed has nothing to rebuild: the next
  // opening builds in the current theme anyway.
  if (!mRethemeRequested.exchange(false, std::memory_order_relaxed))
    return;
  IGraphics* g = GetUI();
  if (g == nullptr)
    return;
  g->RemoveAllControls();
  if (mLayoutFunc)
    mLayoutFunc(g);
  SendCurrentParamValuesFromDelegate();
  g->SetAllControlsDirty();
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
  if (title == mLastTitle)
    return;
  mLastTitle = std::move(title);
  if (IGraphics* g = GetUI()) {
    if (ITextControl* control = TextControlWithTag(*g, elvarossine::ui::kTagTitle))
      control->SetStr(mLastTitle.empty() ? kTitleWithoutTrack : mLastTitle.c_str());
  }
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
  if (CompareWithSnapshot(GetParamValues(), mPresetSnapshot) != SnapshotComparison::kLeft)
    return;
  mPresetModified = true;
  // The preset bar shows the mark.
  if (IGraphics* g = GetUI())
    g->SetAllControlsDirty();
}

void Elvarossine::ReportLatencyChange() {
  const int latency = ParamOn(kLimiterHiQuality) || ParamOn(kLimiterTruePeak) ? mLimiterLatency.load(std::memory_order_relaxed) : 0;
  // A latency that OnReset stored already (possibly on the audio thread) still has to reach the
  // host from here.
  if (latency != GetLatency() || mLatencyRecheck.exchange(false, std::memory_order_relaxed)) {
    iplug::IPlugProcessor::SetLatency(latency);
    // Main thread: the wrapper also asks the host to restart with the latency-changed flag.
    iplug::IPlugVST3::SetLatency(latency);
  }
}

void Elvarossine::UpdateStatusLine() {
  IGraphics* g = GetUI();
  if (g == nullptr)
    return;
  const int latency = GetLatency();
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof(digits), latency).ptr;
  // The middle dot, U+00B7, in UTF-8.
  std::string text = std::string(kPluginName) + " " + kVersionText + " \xC2\xB7 " + std::string(digits, end) +
                     " samples latency";
  if (text == mLastStatusText)
    return;
  ITextControl* control = TextControlWithTag(*g, elvarossine::ui::kTagStatus);
  if (control == nullptr)
    return;
  control->SetText(control->GetText().WithFGColor(latency <= 0 ? kStatusNoLatencyColor : kStatusLatencyColor));
  control->SetStr(text.c_str());
  mLastStatusText = std::move(text);
}
