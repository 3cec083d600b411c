#pragma once
// The plug-in class: one object per insert in the host.
//
// Threads: the host's main thread constructs and destroys it and runs every hook that is not
// marked otherwise; the audio thread runs ProcessBlock and everything below it.

#include "dsp/Limiter.h"
#include "dsp/SmootherEngine.h"
#include "dsp/WidthProcessor.h"
#include "framework/IPlugVST3.h"
#include "framework/graphics/IGraphicsTypes.h"
#include "plugin/AnalyzerFeed.h"
#include "plugin/ElvarossineConfig.h"
#include "plugin/ElvarossineEditorFacing.h"
#include "plugin/OutputGuard.h"
#include "plugin/PresonusGainReductionInfo.h"
#include "plugin/ReaperHost.h"
#include "plugin/StageFade.h"
#include "presets/PresetEntry.h"
#include "updates/UpdateCheck.h"
#include "updates/UpdateCheckRunner.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ElvarossineTestAccess;
class ElvarossineStateTestAccess;

class Elvarossine final : public iplug::IPlugVST3, public Presonus::IGainReductionInfo, public ElvarossineEditorFacing {
public:
  // Main thread, under the framework's creation lock.
  explicit Elvarossine(const iplug::InstanceInfo& info);
  // Main thread.
  ~Elvarossine() override;

  // Audio thread: the processing chain.
  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override;
  // Thread of the host's set-up calls, never during ProcessBlock: prepares the processors for
  // a new sample rate, settles the stage fades, stores the latency (the next idle tick tells
  // the host) and builds the analyzer's band table.
  void OnReset() override;
  // Audio thread, at the first block of a host's new start: every stage restarts from silence,
  // as in a fresh render, with nothing faded in.
  void OnProcessingStart() override;

  // Settings records from the current parameter values (audio thread per block; OnReset).
  elvarossine::dsp::SmootherSettings GetSmootherSettings() const;
  elvarossine::dsp::WidthSettings GetWidthSettings() const;
  elvarossine::dsp::LimiterSettings GetLimiterSettings() const;

  // Editor thread, once per display frame: the newest analyzer capture with the cut of its
  // kernel; also keeps the largest cut for the CUT readout.
  elvarossine::plugin::SmootherAnalyzerReading GetSmootherAnalyzerReading() override;
  float GetSmootherCutDb() const override { return mSmootherCutDb; }
  // Editor state kept here so that it outlives every rebuild of the editor's controls: the
  // node selected in the SMOOTHER panel and the DELTA latch (editor thread).
  int* GetSelectedNodeRef() override { return &mSelectedNode; }
  bool GetDeltaListening() const override { return mDeltaListening.load(std::memory_order_relaxed); }
  void SetDeltaListening(bool on) override { mDeltaListening.store(on, std::memory_order_relaxed); }

  // The plug-in state chunk (ElvarossineState.cpp), main thread: written for the host and the
  // preset files; read from startPos, returning the position after what was read (where the
  // host stream's bypass flag is), or -1 when the state is damaged and nothing was changed.
  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;

  // Main thread: a proposed editor window size, adjusted to the allowed sizes and the aspect;
  // true only when it was acceptable unchanged.
  bool ConstrainEditorResize(int& width, int& height) const override;
  // Main thread: the window size an editor opened now at this screen scale would have.
  void GetEditorWindowSize(float screenScale, int& width, int& height) const override;

  // Host extensions (ElvarossineHostExtensions.cpp). queryInterface, addRef and release: any
  // thread, from every interface of the object. initialize: main thread, once as component and
  // possibly again as controller; it keeps REAPER's extension when the host offers it.
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  // Any thread, also during ProcessBlock: the largest gain reduction since the previous query,
  // as a negative number of decibels; 0 while bypassed.
  double PLUGIN_API getGainReductionValueInDb() override;

  // Main thread: the update check that the editor's update pill and settings menu use; it
  // outlives every editor.
  quistleden::updates::UpdateCheck* GetUpdateCheck() const { return mUpdateCheck.get(); }

  // Main thread: the editor window's size and scale, and its open and close notifications.
  void OnParentWindowResize(int width, int height) override;
  void OnUIOpen() override;
  void OnUIClose() override;
  // Sizes the editor to factor times the base size (a draw scale).
  void SetWindowScale(float factor);
  // The draw scale an editor opens at: the stored size over the base size at the screen scale.
  float StartDrawScale() const;
  // The current window scale as the settings menu shows it.
  float GetWindowScale() const;

  // Colour themes (ElvarossineTheme.cpp), main thread. The accent of the current theme, with the
  // host track's colour for "DAW color"; the layout copies it into the controls it builds.
  iplug::igraphics::IColor GetAccentColor(int alpha) const override;
  int GetThemeIndex() const { return mThemeIndex.load(std::memory_order_relaxed); }
  // An index outside the table selects the first theme; a change rebuilds the editor on the
  // next idle tick.
  void SetThemeIndex(int index);

  // What the editor layout keeps across rebuilds: the last track title the idle work wrote, and
  // the status text it last wrote, forgotten so that the next tick writes it into new controls.
  const std::string& GetLastTitle() const { return mLastTitle; }
  void ForgetLastStatusText() { mLastStatusText.clear(); }

  // Presets, all on the main thread (ElvarossinePresets.cpp). Failures are shown in the editor's
  // message boxes, which are dropped while the editor is closed.
  std::filesystem::path GetUserPresetFolder() const;
  // The user presets, read afresh; empty on any failure.
  std::vector<elvarossine::presets::PresetEntry> GetUserPresets() const;
  void LoadFactoryPreset(const std::string& name);
  void LoadUserPreset(const elvarossine::presets::PresetEntry& entry);
  // Saves at once, or leaves a save with the replace question for the next idle call.
  void RequestSavePreset(const std::string& name);
  void SavePreset(const std::string& name, bool askBeforeReplacing);
  // Idle work: runs the save that RequestSavePreset left, asking before replacing.
  void RunPendingPresetSave();
  void DeletePreset(const elvarossine::presets::PresetEntry& entry);
  std::string GetCurrentPresetName() const;
  bool IsCurrentPresetFactory() const;
  // The modified mark the preset bar shows.
  bool IsCurrentPresetShownModified() const { return mPresetModified || mModifiedAfterSnapshot; }
  // Every parameter's value in its own units, in parameter order.
  std::vector<double> GetParamValues() const;
  // Main thread: one parameter's value in its own units (the editor-facing side).
  double GetParamValue(int paramIdx) const override { return GetParam(paramIdx)->Value(); }

  // Main thread: the WIDTH panel's status, a dim first part and a bright second part.
  std::pair<std::string, std::string> GetWidthStatusText() const override;

  // Main thread, after every parameter change from any source: keeps the limiter link.
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override;
  // Main thread: sets a parameter (in its own units) from the plug-in's own code; the host is
  // told of the value but no gesture is opened.
  void SetParamFromPlugin(int paramIdx, double value);
  // Main thread: the link's references become the current Threshold and Ceiling (also when the
  // editor is built, so that the first linked move starts from the values on screen).
  void TakeLimiterLinkReferences() override;
  // Main thread, every 20 ms from the framework's idle timer (ElvarossineIdle.cpp).
  void OnIdle() override;

private:
  friend class ElvarossineTestAccess;
  friend class ElvarossineStateTestAccess;

  // The framework's plain parameter reader for a state without the chunk's magic, applied only
  // when every value is there; -1 and no change otherwise.
  int ReadPlainParameterState(const iplug::IByteChunk& chunk, int startPos);

  void ApplyPreset(const elvarossine::presets::PresetEntry& entry, bool isFactory);
  void DoLoadUserPreset(const elvarossine::presets::PresetEntry& entry);
  void DoSavePreset(const std::string& name, bool askBeforeReplacing);
  // Makes the trimmed name current, takes the state and writes it; rolls back on failure.
  void WriteUserPreset(const std::string& trimmedName);
  void DoDeletePreset(const elvarossine::presets::PresetEntry& entry);
  void ShowPresetMessage(const std::string& text, const char* caption);

  // Limiter Threshold/Ceiling link (ElvarossineLimiterLink.cpp): an editor change of either one
  // moves the other by the same amount.
  void ApplyLimiterLink(int paramIdx);

  // Steps of the idle work.
  friend class ElvarossineIdleTestAccess;
  void FollowHostTrackColor();
  void RebuildEditorIfRequested();
  void UpdateTrackTitle();
  void UpdatePresetModifiedMark();
  void ReportLatencyChange() override;
  // Hands the meter maxima the audio thread raised to the editor's limiter meters.
  void FeedLimiterMeters();
  void UpdateStatusLine();

  // Construction: the make-graphics and layout hooks.
  void InstallEditorHooks();

  // Audio thread, after the Smoother stage's chunks of a block in which it ran.
  void CaptureSmootherAnalyzer();

  // Every stage fade stands at its end value for the current switches, nothing in progress.
  void SettleStageFades();
  void ResetAllStagesForGap();
  void RunSmootherStage(int nIn, int nOut, int nFrames, bool bypass, iplug::sample** outputs);
  void RunWidthStage(int nIn, int nOut, int nFrames, bool bypass, iplug::sample** outputs);
  void RunLimiterStage(int nOut, int nFrames, bool bypass, bool editorOpen, iplug::sample** outputs, float& gainReductionDb,
                       float& outputPeak);
  bool ParamOn(int paramIdx) const { return GetParam(paramIdx)->Value() >= 0.5; }

  // Processors and stage switching.
  std::unique_ptr<elvarossine::dsp::SmootherEngine> mSmoother;
  elvarossine::dsp::WidthProcessor mWidthProcessor;
  elvarossine::dsp::Limiter mLimiter;
  elvarossine::plugin::StageFade mSmootherFade;
  // DELTA listening starts from the smoothed signal: a fade standing at "on" would play the
  // removed part for the first 20 ms after construction.
  elvarossine::plugin::StageFade mDeltaFade{elvarossine::plugin::kStageFadeStepAt48000, 0.0, false, false};
  elvarossine::plugin::StageFade mWidthFade;
  elvarossine::plugin::StageFade mLimiterFade;
  std::array<std::array<double, elvarossine::plugin::kProcessChunk>, elvarossine::plugin::kMaxChannels> mDryScratch{};
  std::atomic<bool> mDeltaListening{false};
  std::atomic<bool> mEditorOpen{false};
  std::atomic<int> mDecidedWidthMode{elvarossine::dsp::kWidthDecisionNone};
  std::atomic<int> mConnectedInputs{2};
  std::atomic<int> mConnectedOutputs{2};
  std::atomic<int> mLimiterLatency{elvarossine::dsp::Limiter::kLookAheadAt48000};
  double mPreparedSampleRate = 0.0;
  int64_t mLastBlockTime = 0;
  std::atomic<bool> mStageResetRequested{false};
  std::atomic<bool> mLatencyRecheck{false};
  elvarossine::plugin::OutputGuard mOutputGuard;

  // Meters and host report.
  std::atomic<float> mHeldGainReductionDb{0.0f};
  std::atomic<float> mLastBlockGainReductionDb{0.0f};
  std::atomic<float> mMeterGainReductionDb{0.0f};
  std::atomic<float> mMeterOutputPeak{0.0f};

  // Smoother analyzer: the feed is written on the audio thread and read on the editor's; the
  // transform and the cut belong to the editor's thread.
  elvarossine::plugin::AnalyzerFeed mAnalyzerFeed;
  elvarossine::dsp::RealFft2048 mAnalyzerFft;
  float mSmootherCutDb = 0.0f;

  // Editor and host integration.
  int mSelectedNode = 3;
  double mLinkThreshold = 0.0;
  double mLinkCeiling = elvarossine::dsp::kLimiterDefaultCeilingDb;
  bool mLinkBusy = false;
  float mScreenScale = 1.0f;
  int mStoredEditorWidth = 0;
  int mStoredEditorHeight = 0;
  std::atomic<int> mThemeIndex{0};
  std::atomic<bool> mRethemeRequested{false};
  int mHostTrackColor = -1;
  // REAPER's host extension and its track functions; empty in other hosts.
  elvarossine::plugin::ReaperHost mReaperHost;
  std::string mLastTitle;
  std::string mLastStatusText;
  // The update check, shared with the runner's job, and the runner that drives it in the
  // background (the program's only thread of its own).
  std::shared_ptr<quistleden::updates::UpdateCheck> mUpdateCheck;
  std::unique_ptr<quistleden::updates::UpdateCheckRunner> mUpdateRunner;

  // Preset bookkeeping.
  mutable std::mutex mPresetMutex;
  std::string mCurrentPresetName;
  bool mCurrentPresetIsFactory = false;
  bool mApplyingFactoryPreset = false;
  std::vector<double> mPresetSnapshot;
  bool mPresetModified = false;
  bool mModifiedAfterSnapshot = false;
  std::atomic<bool> mSnapshotRequested{false};
  std::optional<std::string> mPendingPresetSave;
};
