// Runs audio through the plug-in in the editor tests, the way a host's processing does, so that
// what the panels show comes from the real processing chain. Offline: the time an editor frame
// takes between blocks must not count as a pause that restarts the stages.
#pragma once

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/framework/Vst3TestDoubles.h"

namespace elv_panels_test {

inline void PrepareProcessing(Elvarossine& plugin, Steinberg::Vst::SpeakerArrangement arrangement) {
  using namespace Steinberg;
  using namespace Steinberg::Vst;
  IAudioProcessor* processor = &plugin;
  SpeakerArrangement in = arrangement;
  SpeakerArrangement out = arrangement;
  ASSERT_EQ(processor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
  ProcessSetup setup = testing_vst3::MakeSetup(48000.0, kSample64, kOffline);
  ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
  ASSERT_EQ(static_cast<IComponent*>(&plugin)->setActive(true), kResultOk);
  ASSERT_EQ(processor->setProcessing(true), kResultOk);
}

// Blocks of 480 samples of a 1 kHz sine at the given amplitude on every channel; returns the largest output sample.
inline double ProcessSine(Elvarossine& plugin, int channels, double amplitude, int blocks) {
  double maxOut = 0.0;
  constexpr int kFrames = 480;
  testing_vst3::ProcessBlockData<double> block(channels, channels, kFrames);
  block.data.processMode = Steinberg::Vst::kOffline;
  static long position = 0;
  for (int b = 0; b < blocks; ++b) {
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < kFrames; ++i)
        block.In(c)[static_cast<size_t>(i)] = amplitude * std::sin(2.0 * M_PI * 1000.0 * (position + i) / 48000.0);
    position += kFrames;
    EXPECT_EQ(static_cast<Steinberg::Vst::IAudioProcessor*>(&plugin)->process(block.data), Steinberg::kResultOk);
    for (int c = 0; c < channels; ++c)
      for (double v : block.Out(c))
        maxOut = std::max(maxOut, std::fabs(v));
  }
  return maxOut;
}

}  // namespace elv_panels_test
