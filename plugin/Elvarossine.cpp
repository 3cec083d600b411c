#include "plugin/Elvarossine.h"

#include "plugin/ParameterTable.h"
#include "plugin/SettingsBuilders.h"

using namespace elvarossine::plugin;

Elvarossine::Elvarossine(const iplug::InstanceInfo& info) : iplug::IPlugVST3(info, MakeConfig()) {
  // The stage fades, scratch, analyzer feed, meters, requests, editor state and preset
  // bookkeeping have their construction values from their declarations; the width processor and
  // the limiter are constructed with them.
  mOutputGuard.enabled = OutputGuardEnabledFromEnvironment();

  DeclareSmootherParameters(*this);
  mSmoother = std::make_unique<elvarossine::dsp::SmootherEngine>();
  mSmoother->SetSampleRate(48000.0);

  DeclareWidthParameters(*this);
  mWidthProcessor.SetSampleRate(48000.0);

  DeclareLimiterParameters(*this);
  mLimiter.SetSampleRate(48000.0);

  mThemeIndex.store(kThemeDawColor, std::memory_order_relaxed);
}

Elvarossine::~Elvarossine() {
  mLastStatusText.clear();
  mLastTitle.clear();
  mPendingPresetSave.reset();
  mPresetSnapshot.clear();
  mCurrentPresetName.clear();
  mSmoother.reset();
}

elvarossine::dsp::SmootherSettings Elvarossine::GetSmootherSettings() const { return BuildSmootherSettings(*this); }

elvarossine::dsp::WidthSettings Elvarossine::GetWidthSettings() const { return BuildWidthSettings(*this); }

elvarossine::dsp::LimiterSettings Elvarossine::GetLimiterSettings() const { return BuildLimiterSettings(*this); }
