#include "plugin/Elvarossine.h"

#include "plugin/ParameterTable.h"
#include "plugin/SettingsBuilders.h"
#include "presets/PresetFolder.h"
#include "updates/MakerDataFolder.h"
#include "updates/MakerSite.h"
#include "updates/RunUpdateCheck.h"

#include <exception>

using namespace elvarossine::plugin;

namespace {

// This product, its version, the maker's shared folder and the maker's feed; the clock, fetch
// and permission hooks stay empty, so the check installs its own.
quistleden::updates::UpdateCheckConfig MakeUpdateCheckConfig() {
  quistleden::updates::UpdateCheckConfig config;
  config.productId = "elvarossine";
  config.currentVersion = kVersionText;
  try {
    config.folder = quistleden::updates::MakerDataFolder(elvarossine::presets::LocalAppDataFolder());
  } catch (const std::exception&) {
    // No home folder: the check keeps no files and so never goes to the network.
  }
  config.feedUrl = quistleden::updates::kMakerFeedUrl;
  return config;
}

} // namespace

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

  mUpdateCheck = std::make_shared<quistleden::updates::UpdateCheck>(MakeUpdateCheckConfig());
  mUpdateRunner = quistleden::updates::StartUpdateCheckRunner(mUpdateCheck);
  InstallEditorHooks();
}

Elvarossine::~Elvarossine() {
  mLastStatusText.clear();
  mLastTitle.clear();
  mReaperHost = {};
  // The runner's job holds its own reference, so the check lives until the runner has stopped;
  // stopping aborts a request in progress, so this never waits on a slow server.
  mUpdateCheck.reset();
  mUpdateRunner.reset();
  mPendingPresetSave.reset();
  mPresetSnapshot.clear();
  mCurrentPresetName.clear();
  mSmoother.reset();
}

elvarossine::dsp::SmootherSettings Elvarossine::GetSmootherSettings() const { return BuildSmootherSettings(*this); }

elvarossine::dsp::WidthSettings Elvarossine::GetWidthSettings() const { return BuildWidthSettings(*this); }

elvarossine::dsp::LimiterSettings Elvarossine::GetLimiterSettings() const { return BuildLimiterSettings(*this); }
