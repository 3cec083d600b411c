#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/host/AudioBuffers.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/ParameterChanges.h"

namespace elvtest {

namespace Vst = Steinberg::Vst;
using elvarossine::host::HostedPlugin;
using elvarossine::host::PluginInstance;

inline const std::string kModulePath = ELV_MODULE_PATH;

// The plug-in's parameter indices, as a host sees them in getParameterInfo order.
enum Param : int {
  kBypass = 0,
  kSmootherActive = 1,
  kSmootherDepth = 2,
  kSmootherDetail = 3,
  kSmootherAttack = 4,
  kSmootherRelease = 5,
  kNode1Freq = 6,
  kNode1Threshold = 7,
  kNode1Q = 8,
  kNode1On = 9,
  kNode6On = 29,
  kNode1Depth = 30,
  kNode6Depth = 35,
  kWidthActive = 36,
  kWidth = 37,
  kWidthMode = 38,
  kLimiterActive = 39,
  kLimiterThreshold = 40,
  kLimiterCeiling = 41,
  kLimiterTruePeak = 42,
  kLimiterHiQuality = 43,
  kLimiterLink = 44,
  kNumParams = 45,
  kHostBypass = -1,  // the host's bypass parameter beside the 45
};

using Channels = std::vector<std::vector<double>>;

// Deterministic program material: a few partials and some noise, scaled to the given peak.
Channels TestMusic(int channels, int frames, double peak, double sampleRate = 48000.0);
// The signal delayed by d samples (zeros in front), same length.
Channels Delayed(const Channels& signal, int d);
int ChannelCount(Vst::SpeakerArrangement arrangement);

struct RunSetup {
  double sampleRate = 48000.0;
  int maxBlock = 4096;
  Steinberg::int32 sampleSize = Vst::kSample64;
  Steinberg::int32 mode = Vst::kOffline;
  Vst::SpeakerArrangement input = Vst::SpeakerArr::kStereo;
  Vst::SpeakerArrangement output = Vst::SpeakerArr::kStereo;
};

// A parameter value in the parameter's own units (index kHostBypass: the host bypass, 0 or 1).
struct Setting {
  int index;
  double plain;
};

// A change sent to the processor with the block that starts at frame atFrame.
struct Change {
  int atFrame;
  Setting setting;
};

// One loaded module with one instance, set up and started as a host does it: bus arrangement,
// settings on the controller, setupProcessing, activation; the settings go again with the first block.
class PluginSession {
 public:
  explicit PluginSession(const RunSetup& setup = {}, std::vector<Setting> settings = {});

  PluginInstance& Instance() const { return mHosted->Instance(); }
  HostedPlugin& Hosted() const { return *mHosted; }
  Vst::IEditController* Controller() const { return Instance().Controller(); }
  const RunSetup& Setup() const { return mSetup; }
  Vst::ParamID Id(int index) const;
  double Normalized(const Setting& s) const;
  // The latency the processor reports now.
  int Latency() const;

  // Renders the whole input in blocks of blockSize (the last one shorter), applying each change
  // with the block that starts at its frame.
  Channels Render(const Channels& input, int blockSize, const std::vector<Change>& changes = {});
  // One block of frames samples from input[start...], appended to output; returns process's result.
  Steinberg::tresult ProcessBlock(const Channels& input, int start, int frames, Channels& output,
                                  const std::vector<Setting>& changes = {});

 private:
  RunSetup mSetup;
  std::unique_ptr<HostedPlugin> mHosted;
  std::vector<Setting> mFirstBlockSettings;
  std::unique_ptr<elvarossine::host::AudioBuffers> mBuffers;
  elvarossine::host::Vst3Ptr<elvarossine::host::ParameterChanges> mChanges;
  std::vector<Vst::ParamID> mIds;
  Vst::ParamID mHostBypassId = 0;
};

// Sets or removes an environment variable for its lifetime and restores the previous state.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);  // value null: unset
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string mName;
  std::optional<std::string> mPrevious;
};

// The stages work in single precision, so even a stage that only delays the signal (the limiter's
// delay path while it is off or bypassed) hands back samples rounded to float: comparisons of
// audio that passed the chain allow that rounding and nothing more.
inline constexpr double kSinglePrecisionSlack = 1e-7;

// Largest |a - b| over all channels and the frames [from, to).
double MaxDifference(const Channels& a, const Channels& b, int from, int to);

}  // namespace elvtest
