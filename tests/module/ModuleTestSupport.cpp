/*
 * Gives the module tests a private environment, repeatable signals and a plug-in session driven as
 * a host would drive it. The environment is redirected by a global object, ahead of the first
 * session. A session's constructor loads the module, maps parameter indices to IDs and starts
 * processing; Render then cuts a signal into blocks and ProcessBlock carries each one through the
 * session's shared buffers and change list. Settings given at construction wait in the session
 * until the first ProcessBlock sends and clears them.
 */
#include "tests/module/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>

namespace elvtest {
namespace {

// Every instance these tests create runs the plug-in's own start-up, which looks at the user's data
// folders and may ask the maker's server for updates. Before anything is created, point the folders
// at a private temporary one and the update feed at a closed local port.
class PrivateUserFolders {
 public:
  PrivateUserFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "elv-module-tests-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real path. If it
    // fails, mRoot stays empty, a fixed folder name is used and the destructor removes nothing.
    if (::mkdtemp(pattern.data())) mRoot = pattern;
    const std::filesystem::path root =
        mRoot.empty() ? std::filesystem::temp_directory_path() / "elv-module-tests" : std::filesystem::path(mRoot);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const auto dir = root / name;
      std::error_code ec;
      std::filesystem::create_directories(dir, ec);
      ::setenv(name, dir.c_str(), 1);
    }
    ::setenv("QUISTLEDEN_UPDATES_URL", "http://127.0.0.1:9/updates.json", 1);
  }
  ~PrivateUserFolders() {
    std::error_code ec;
    if (!mRoot.empty()) std::filesystem::remove_all(mRoot, ec);
  }

 private:
  std::string mRoot;
};

// A global, so that its constructor has set the variables before a test loads the module, and the
// folder lasts until the program ends.
const PrivateUserFolders gPrivateUserFolders;

}  // namespace

Channels TestMusic(int channels, int frames, double peak, double sampleRate) {
  Channels out(static_cast<std::size_t>(channels), std::vector<double>(static_cast<std::size_t>(frames), 0.0));
  // The fixed seed makes every call with the same arguments return the same samples. It must not
  // be 0, as xorshift would then yield nothing but zeros.
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  auto noise = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 53 bits divided by 2^53 give a value from 0 up to but not including 1, which is then
    // stretched to the range from -1 to 1.
    return static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
  };
  // Partial k has amplitude 1 / (1 + k), and each further channel is tuned 0.2 % higher, so 440 Hz
  // becomes 440.88 Hz in channel 1 and the channels differ.
  constexpr double kPartials[] = {110.0, 277.2, 440.0, 1250.0, 3100.0};
  for (int i = 0; i < frames; ++i) {
    const double t = i / sampleRate;
    for (int c = 0; c < channels; ++c) {
      double x = 0.0;
      for (std::size_t k = 0; k < std::size(kPartials); ++k)
        x += std::sin(2.0 * std::numbers::pi * kPartials[k] * (1.0 + 0.002 * c) * t + 0.7 * k) / (1.0 + k);
      // A beat every 0.25 s so that a limiter has transients to catch.
      const double inBeat = std::fmod(t, 0.25);
      // The burst starts at 1.5 and decays quickly: 50 ms into the beat its factor is 1.5 * e^-2,
      // about 0.2.
      x += 1.5 * std::exp(-inBeat * 40.0) * noise();
      out[c][i] = x;
    }
  }
  // One maximum over all channels, so that scaling keeps their balance and the loudest sample
  // lands on peak.
  double max = 0.0;
  for (const auto& c : out)
    for (double x : c) max = std::max(max, std::abs(x));
  for (auto& c : out)
    for (double& x : c) x *= peak / max;
  return out;
}

// With d = 2, the samples 1 2 3 4 become 0 0 1 2. d must not be negative; from the signal's length
// upwards the result is all zeros.
Channels Delayed(const Channels& signal, int d) {
  Channels out = signal;
  for (std::size_t c = 0; c < signal.size(); ++c)
    for (std::size_t i = 0; i < signal[c].size(); ++i)
      out[c][i] = static_cast<int>(i) >= d ? signal[c][i - static_cast<std::size_t>(d)] : 0.0;
  return out;
}

// Each speaker is one bit, and each pass clears the lowest set bit: stereo, binary 11, goes to 10
// and then 0, which makes 2. An empty arrangement gives 0.
int ChannelCount(Vst::SpeakerArrangement arrangement) {
  int n = 0;
  for (; arrangement; arrangement &= arrangement - 1) ++n;
  return n;
}

PluginSession::PluginSession(const RunSetup& setup, std::vector<Setting> settings)
    : mSetup(setup), mFirstBlockSettings(std::move(settings)) {
  std::string error;
  mHosted = HostedPlugin::Load(kModulePath, {}, error);
  if (!mHosted) {
    ADD_FAILURE() << error;
    // A constructor cannot use ASSERT, which returns a value-less result, so the failure is
    // recorded and the exception keeps a session without a plug-in from existing.
    throw std::runtime_error(error);
  }
  // The host bypass is kept out of mIds, so that the Param indices stay valid wherever it stands
  // in the list. This has to precede the first use of Id.
  for (const auto& p : Instance().Parameters()) {
    if (p.IsHostBypass())
      mHostBypassId = p.id;
    else
      mIds.push_back(p.id);
  }
  EXPECT_EQ(Instance().SetBusArrangements(setup.input, setup.output), Steinberg::kResultOk);
  for (const auto& s : mFirstBlockSettings) Controller()->setParamNormalized(Id(s.index), Normalized(s));
  EXPECT_EQ(Instance().SetupProcessing(setup.sampleRate, setup.maxBlock, setup.sampleSize, setup.mode),
            Steinberg::kResultOk);
  EXPECT_EQ(Instance().Start(), Steinberg::kResultOk);
  mBuffers = std::make_unique<elvarossine::host::AudioBuffers>(ChannelCount(setup.input), ChannelCount(setup.output),
                                                              setup.maxBlock, setup.sampleSize);
  mChanges = elvarossine::host::ParameterChanges::Create();
}

Vst::ParamID PluginSession::Id(int index) const {
  if (index == kHostBypass) return mHostBypassId;
  return mIds.at(static_cast<std::size_t>(index));
}

double PluginSession::Normalized(const Setting& s) const {
  if (s.index == kHostBypass) return s.plain;
  return Controller()->plainParamToNormalized(Id(s.index), s.plain);
}

int PluginSession::Latency() const { return static_cast<int>(Instance().Processor()->getLatencySamples()); }

// frames must not exceed the maxBlock of the setup, for which the buffers were made, and input
// needs a channel for each input channel of the arrangement.
Steinberg::tresult PluginSession::ProcessBlock(const Channels& input, int start, int frames, Channels& output,
                                               const std::vector<Setting>& changes) {
  mChanges->Clear();
  for (const auto& s : mFirstBlockSettings) mChanges->Add(Id(s.index), Normalized(s));
  // Sent once; later blocks carry just the changes passed to them.
  mFirstBlockSettings.clear();
  for (const auto& s : changes) {
    const double n = Normalized(s);
    mChanges->Add(Id(s.index), n);
    Controller()->setParamNormalized(Id(s.index), n);  // the host keeps its controller in step
  }
  std::vector<double> scratch(static_cast<std::size_t>(frames));
  for (int c = 0; c < mBuffers->InputChannels(); ++c) {
    for (int i = 0; i < frames; ++i) scratch[i] = input[c][static_cast<std::size_t>(start + i)];
    mBuffers->SetInput(c, scratch.data(), frames);
  }
  auto& data = mBuffers->Data(frames, mSetup.mode, mChanges.Get());
  const Steinberg::tresult result = Instance().Process(data);
  // Adds missing channels and keeps the samples already there, so successive calls build up one
  // continuous signal.
  output.resize(static_cast<std::size_t>(mBuffers->OutputChannels()));
  for (int c = 0; c < mBuffers->OutputChannels(); ++c) {
    mBuffers->GetOutput(c, scratch.data(), frames);
    output[c].insert(output[c].end(), scratch.begin(), scratch.end());
  }
  return result;
}

Channels PluginSession::Render(const Channels& input, int blockSize, const std::vector<Change>& changes) {
  Channels output;
  const int frames = static_cast<int>(input.at(0).size());
  for (int start = 0; start < frames; start += blockSize) {
    // 1000 frames in blocks of 480 are rendered as 480, 480 and 40.
    const int n = std::min(blockSize, frames - start);
    std::vector<Setting> now;
    // A change is sent only if its frame is exactly a block start: with blocks of 480, one at 960
    // goes with the third block, while one at 1000 matches none.
    for (const auto& ch : changes)
      if (ch.atFrame == start) now.push_back(ch.setting);
    EXPECT_EQ(ProcessBlock(input, start, n, output, now), Steinberg::kResultOk) << "block at " << start;
  }
  return output;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name) {
  // Copied before the variable is changed, as getenv's pointer may not survive that. The optional
  // tells a variable that was empty from one that was not set.
  if (const char* old = std::getenv(name)) mPrevious = old;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (mPrevious)
    ::setenv(mName.c_str(), mPrevious->c_str(), 1);
  else
    ::unsetenv(mName.c_str());
}

// Both signals need at least to frames in the channels they share; further channels of either are
// not compared.
double MaxDifference(const Channels& a, const Channels& b, int from, int to) {
  double worst = 0.0;
  for (std::size_t c = 0; c < std::min(a.size(), b.size()); ++c)
    for (int i = from; i < to; ++i) worst = std::max(worst, std::abs(a[c][i] - b[c][i]));
  return worst;
}

}  // namespace elvtest
