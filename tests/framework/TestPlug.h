#pragma once
// A small plug-in on the framework's VST3 class that records what the framework does to it.

#include "framework/IPlugVST3.h"
#include "tests/support/PluginHandle.h"

#include <memory>
#include <vector>

namespace testing_vst3 {

struct BlockRecord {
  int nFrames;
  int nIn;
  int nOut;
  bool offline;
  double gain;
};

class TestPlug : public iplug::IPlugVST3 {
public:
  static iplug::Config MakeConfig(const char* io) {
    iplug::Config c;
    // Must match the number of parameters the constructor initializes; the tests address them by
    // index 0 to 2.
    c.nParams = 3;
    c.channelIOStr = io;
    c.pluginName = "Test";
    c.mfrName = "Tester";
    c.plugHasUI = true;
    return c;
  }

  // io lists the permitted layouts as input-output channel counts, so the default allows 1 to 1, 1
  // to 2 and 2 to 2.
  explicit TestPlug(const char* io = "1-1 1-2 2-2") : iplug::IPlugVST3(iplug::InstanceInfo{}, MakeConfig(io)) {
    GetParam(0)->InitBool("Switch", false);
    GetParam(1)->InitDouble("Gain", 1.0, 0.0, 2.0, 0.01);
    GetParam(2)->InitEnum("Mode", 0, {"A", "B", "C"});
  }

  explicit TestPlug(const iplug::InstanceInfo&) : TestPlug() {}

  // Output c = input c (or input 0) times Gain.
  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override {
    const double gain = GetParam(1)->Value();
    blocks.push_back({nFrames, NInChansConnected(), NOutChansConnected(), GetRenderingOffline(), gain});
    for (int c = 0; c < NOutChansConnected(); ++c)
      for (int i = 0; i < nFrames; ++i) {
        // With one input and two outputs, output 1 falls back to input 0. With no input connected
        // the array is not read at all and the result is silence.
        const double x = NInChansConnected() == 0 ? 0.0 : inputs[c < NInChansConnected() ? c : 0][i];
        outputs[c][i] = x * gain;
      }
  }
  void OnReset() override { ++resets; }
  void OnIdle() override { ++idles; }
  void OnParamChangeUI(int idx, iplug::EParamSource source) override { uiChanges.push_back({idx, source}); }
  void OnParamChange(int idx, iplug::EParamSource source, int offset) override {
    paramChanges.push_back({idx, source});
    lastOffset = offset;
  }
  // The qualified name selects IPlugProcessor's own SetLatency, even where a class further down
  // declares another.
  void SetProcessorLatency(int samples) { IPlugProcessor::SetLatency(samples); }
  void Bypass(bool on) { SetBypassed(on); }

  std::vector<BlockRecord> blocks;
  std::vector<std::pair<int, iplug::EParamSource>> uiChanges;
  std::vector<std::pair<int, iplug::EParamSource>> paramChanges;
  int lastOffset = 0;
  int resets = 0;
  int idles = 0;
};

// Releases the host's reference when the test is done with the object.
using PlugReleaser = elv_test::ReleasePlugin;
template <class Plug>
using PlugHandle = elv_test::PluginHandle<Plug>;

} // namespace testing_vst3
