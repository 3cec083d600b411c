#pragma once
// Test-only view of what the idle work reads and leaves behind in the plug-in object: requests,
// the followed track colour and title, and the preset bookkeeping.

#include "plugin/Elvarossine.h"

#include <mutex>
#include <string>

class ElvarossineIdleTestAccess {
public:
  explicit ElvarossineIdleTestAccess(Elvarossine& plug) : p(plug) {}

  // Only the colour-following step, so that its rebuild request can be seen before the next
  // step consumes it.
  void FollowHostTrackColor() { p.FollowHostTrackColor(); }
  bool TakeRethemeRequest() { return p.mRethemeRequested.exchange(false); }
  bool RethemeRequested() const { return p.mRethemeRequested.load(); }
  void RequestRetheme() { p.mRethemeRequested = true; }
  int HostTrackColor() const { return p.mHostTrackColor; }
  void SetThemeIndex(int index) { p.mThemeIndex = index; }
  const std::string& LastTitle() const { return p.mLastTitle; }
  const std::string& LastStatusText() const { return p.mLastStatusText; }
  float ScreenScale() const { return p.mScreenScale; }

  bool StageResetRequested() const { return p.mStageResetRequested.load(); }
  void RequestLatencyRecheck() { p.mLatencyRecheck = true; }
  bool LatencyRecheckRequested() const { return p.mLatencyRecheck.load(); }

  // A preset made current as loading does it: the name, then a snapshot at the next idle call.
  void MakePresetCurrent(const std::string& name) {
    {
      std::lock_guard<std::mutex> lock(p.mPresetMutex);
      p.mCurrentPresetName = name;
    }
    p.mPresetSnapshot.clear();
    p.mPresetModified = false;
    p.mModifiedAfterSnapshot = false;
    p.mSnapshotRequested = true;
  }
  void SetModifiedAfterSnapshot(bool on) { p.mModifiedAfterSnapshot = on; }
  void ClearSnapshot() { p.mPresetSnapshot.clear(); }
  std::size_t SnapshotSize() const { return p.mPresetSnapshot.size(); }
  bool PresetModified() const { return p.mPresetModified; }
  bool SnapshotRequested() const { return p.mSnapshotRequested.load(); }
  void SetPendingPresetSave(const std::string& name) { p.mPendingPresetSave = name; }
  bool SavePending() const { return p.mPendingPresetSave.has_value(); }

private:
  Elvarossine& p;
};
