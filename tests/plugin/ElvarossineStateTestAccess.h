/*
 * Forwards calls to private members of one live plug-in, so that a test can set up a state and
 * read back what the plug-in made of it. The setters write the members directly, so no parameter
 * or host notification runs. The two Take calls return a flag and clear it in one step, so a
 * second call gives false until something requests again. Only a reference is kept, so the plug-in
 * must outlive the object.
 */
#pragma once
// Test-only view of the members the state chunk, the editor size rule and the host extensions
// read and write.

#include "plugin/Elvarossine.h"

#include <mutex>
#include <string>

class ElvarossineStateTestAccess {
public:
  explicit ElvarossineStateTestAccess(Elvarossine& plug) : p(plug) {}

  void SetScreenScale(float scale) { p.mScreenScale = scale; }
  int ThemeIndex() const { return p.mThemeIndex.load(); }
  void SetThemeIndex(int theme) { p.mThemeIndex = theme; }
  // Takes the re-theme request as the idle work does.
  bool TakeRethemeRequest() { return p.mRethemeRequested.exchange(false); }
  int StoredEditorWidth() const { return p.mStoredEditorWidth; }
  int StoredEditorHeight() const { return p.mStoredEditorHeight; }
  void SetStoredEditorSize(int width, int height) {
    p.mStoredEditorWidth = width;
    p.mStoredEditorHeight = height;
  }

  void SetCurrentPreset(const std::string& name, bool factory) {
    // Name and factory flag change under one lock, so code holding the same mutex sees a matching
    // pair.
    std::lock_guard<std::mutex> lock(p.mPresetMutex);
    p.mCurrentPresetName = name;
    p.mCurrentPresetIsFactory = factory;
  }
  void SetApplyingFactoryPreset(bool on) { p.mApplyingFactoryPreset = on; }
  bool PresetModified() const { return p.mPresetModified; }
  void SetPresetModified(bool on) { p.mPresetModified = on; }
  bool ModifiedAfterSnapshot() const { return p.mModifiedAfterSnapshot; }
  void SetModifiedAfterSnapshot(bool on) { p.mModifiedAfterSnapshot = on; }
  std::vector<double>& PresetSnapshot() { return p.mPresetSnapshot; }
  bool TakeSnapshotRequest() { return p.mSnapshotRequested.exchange(false); }

  // Both are positive amounts in dB; the host report negates them, so 6.0 reads as -6.0.
  void SetGainReduction(float held, float lastBlock) {
    p.mHeldGainReductionDb = held;
    p.mLastBlockGainReductionDb = lastBlock;
  }
  float HeldGainReduction() const { return p.mHeldGainReductionDb.load(); }
  const elvarossine::plugin::ReaperHost& ReaperHost() const { return p.mReaperHost; }

private:
  Elvarossine& p;
};
