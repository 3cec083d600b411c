#pragma once
// The plug-in class: one object per insert in the host.
//
// Threads: the host's main thread constructs and destroys it and runs every hook that is not
// marked otherwise; the audio thread runs ProcessBlock and everything below it.

#include "dsp/Limiter.h"
#include "dsp/SmootherEngine.h"
#include "dsp/WidthProcessor.h"
#include "framework/IPlugVST3.h"
#include "plugin/ElvarossineConfig.h"
#include "plugin/OutputGuard.h"
#include "plugin/StageFade.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ElvarossineTestAccess;

class Elvarossine final : public iplug::IPlugVST3 {
public:
  // Main thread, under the framework's creation lock.
  explicit Elvarossine(const iplug::InstanceInfo& info);
  // Main thread.
  ~Elvarossine() override;

  // Audio thread: the processing chain.
  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override;

  // Settings records from the current parameter values (audio thread per block; OnReset).
  elvarossine::dsp::SmootherSettings GetSmootherSettings() const;
  elvarossine::dsp::WidthSettings GetWidthSettings() const;
  elvarossine::dsp::LimiterSettings GetLimiterSettings() const;

private:
  friend class ElvarossineTestAccess;

  // Audio thread, after the Smoother stage's chunks of a block in which it ran.
  void CaptureSmootherAnalyzer();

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
  elvarossine::plugin::StageFade mDeltaFade{1.0 / 960.0, 0.0, false, false};
  elvarossine::plugin::StageFade mWidthFade;
  elvarossine::plugin::StageFade mLimiterFade;
  std::array<std::array<double, elvarossine::plugin::kProcessChunk>, elvarossine::plugin::kMaxChannels> mDryScratch{};
  std::atomic<bool> mDeltaListening{false};
  std::atomic<bool> mEditorOpen{false};
  std::atomic<int> mDecidedWidthMode{elvarossine::dsp::kWidthDecisionNone};
  std::atomic<int> mConnectedInputs{2};
  std::atomic<int> mConnectedOutputs{2};
  int mLimiterLatency = 72;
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

  // Smoother analyzer feed (written on the audio thread, read by the editor).
  std::array<int32_t, elvarossine::plugin::kAnalyzerBandCount> mAnalyzerBandLo{};
  std::array<int32_t, elvarossine::plugin::kAnalyzerBandCount> mAnalyzerBandHi{};
  uint64_t mAnalyzerLastFrame = 0;
  std::array<float, elvarossine::plugin::kAnalyzerBandCount> mAnalyzerBandLevelDb{};
  std::array<float, elvarossine::plugin::kAnalyzerKernelTaps> mAnalyzerKernel{};
  std::atomic<bool> mAnalyzerKernelValid{false};
  std::atomic<bool> mAnalyzerActive{false};
  float mSmootherCutDb = 0.0f;

  // Editor and host integration.
  int mSelectedNode = 3;
  double mLinkThreshold = 0.0;
  double mLinkCeiling = -2.0;
  bool mLinkBusy = false;
  float mScreenScale = 1.0f;
  int mStoredEditorWidth = 0;
  int mStoredEditorHeight = 0;
  std::atomic<int> mThemeIndex{0};
  std::atomic<bool> mRethemeRequested{false};
  int mHostTrackColor = -1;
  std::string mLastTitle;
  std::string mLastStatusText;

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
