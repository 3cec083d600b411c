// The stage panels in the plug-in's real editor, opened by a host in an X window: what they draw
// at two window scales, the shades dimming a stage, and a click through the X server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plugin/Elvarossine.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/ui/EditorTestSupport.h"
#include "tests/ui/PanelsProcessing.h"
#include "ui/ControlTag.h"

namespace {

using namespace elv_ui_test;
using elv_test::Rgb;
using iplug::igraphics::IRECT;

class StagePanelsEditorTest : public WindowedEditorTest {
 protected:
  // Sets a value as host automation does; the editor follows on its own.
  void HostSets(int param, double value) {
    plugin.setParamNormalized(static_cast<Steinberg::Vst::ParamID>(param), plugin.GetParam(param)->ToNormalized(value));
    Pump();
  }
  // About a second of a mix with two tones standing out of a broadband bed, slightly different
  // on the two sides, with the editor running its frames in between: the analyzer, the cut and
  // the meters then show what they show in a session.
  void PlayProgramMaterial() {
    elv_panels_test::PrepareProcessing(plugin, Steinberg::Vst::SpeakerArr::kStereo);
    constexpr int kFrames = 480;
    testing_vst3::ProcessBlockData<double> block(2, 2, kFrames);
    block.data.processMode = Steinberg::Vst::kOffline;
    uint32_t noise = 12345u;
    double lowpass[2] = {0.0, 0.0};
    long n = 0;
    for (int b = 0; b < 120; ++b) {
      for (int i = 0; i < kFrames; ++i, ++n) {
        const double t = static_cast<double>(n) / 48000.0;
        const double tones = 0.30 * std::sin(2.0 * M_PI * 110.0 * t) + 0.22 * std::sin(2.0 * M_PI * 2500.0 * t) +
                             0.08 * std::sin(2.0 * M_PI * 6300.0 * t);
        for (int c = 0; c < 2; ++c) {
          noise = noise * 1664525u + 1013904223u;
          const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) - 0.5;
          lowpass[c] += 0.2 * (white - lowpass[c]);
          block.In(c)[static_cast<size_t>(i)] = tones + 0.5 * lowpass[c] + 0.05 * white;
        }
      }
      EXPECT_EQ(static_cast<Steinberg::Vst::IAudioProcessor*>(&plugin)->process(block.data), Steinberg::kResultOk);
      if (b % 4 == 3)
        Pump();
    }
    Pump(4);
  }
  int Brightness(const Rgb& c) { return c.r + c.g + c.b; }
  // The brightest pixel inside a rectangle of base units: where its text or arc is drawn.
  int Brightest(const IRECT& r) {
    int w = 0, h = 0;
    const auto px = Pixels(w, h);
    int best = 0;
    for (int y = Px(r.T); y < Px(r.B); ++y)
      for (int x = Px(r.L); x < Px(r.R); ++x)
        best = std::max(best, Brightness(elv_test::PixelAt(px, w, x, y)));
    return best;
  }
};

TEST_F(StagePanelsEditorTest, TheWholeEditorAtScaleOneAndOneAndAHalf) {
  // Settings off their defaults and sound through the chain, for a picture of a session.
  HostSets(kSmootherDepth, 60);
  HostSets(kWidth, 35);
  HostSets(kLimiterThreshold, -6);
  HostSets(kLimiterTruePeak, 1);
  PlayProgramMaterial();
  SavePng("stage-panels-1.00x.png");
  // The divider between the panels is a faint line on the panel.
  const Rgb divider = PixelAtBase(440, 372.2f);
  const Rgb beside = PixelAtBase(440, 368.f);
  EXPECT_GT(Brightness(divider), Brightness(beside));

  plugin.SetWindowScale(1.5f);
  Pump();
  ASSERT_FLOAT_EQ(G().GetDrawScale(), 1.5f);
  SavePng("stage-panels-1.50x.png");
}

TEST_F(StagePanelsEditorTest, AStageSwitchedOffIsDimmedAndBypassDimsEverything) {
  // The accent-coloured dot of the WIDTH stage pill, lit while the stage runs.
  const float dotX = 458.f + 0.6f * 12.f + 2.5f, dotY = 401.f;
  const Rgb lit = PixelAtBase(dotX, dotY);
  // The WIDTH knob with its value caption, dimmed by the width shade once the stage is off.
  const IRECT widthKnob(368, 434, 456, 546);
  const int knobBefore = Brightest(widthKnob);
  HostSets(kWidthActive, 0);
  EXPECT_LT(Brightest(widthKnob), knobBefore * 3 / 4);
  // The pill itself sits above the shade and shows the stage off.
  const Rgb unlit = PixelAtBase(dotX, dotY);
  EXPECT_NE(unlit, lit);
  SavePng("stage-panels-width-off.png");

  HostSets(kWidthActive, 1);
  EXPECT_EQ(Brightest(widthKnob), knobBefore);
  // Bypass dims the title rows too, and the lit pills.
  const IRECT title(28, 110, 160, 134);
  const int titleBefore = Brightest(title);
  HostSets(kBypass, 1);
  EXPECT_LT(Brightest(title), titleBefore * 3 / 4);
  EXPECT_LT(Brightness(PixelAtBase(dotX, dotY)), Brightness(lit));
  SavePng("stage-panels-bypassed.png");
}

TEST_F(StagePanelsEditorTest, AClickOnAStagePillThroughTheXServerSwitchesTheStage) {
  ASSERT_EQ(plugin.GetParam(kLimiterActive)->Value(), 1.0);
  ClickAt(809, 401);
  EXPECT_EQ(plugin.GetParam(kLimiterActive)->Value(), 0.0);
  EXPECT_EQ(EditCalls(handler, kLimiterActive), (std::vector<std::string>{"begin", "perform", "end"}));
  bool shaded = false;
  G().ForControlInGroup(elvarossine::ui::kLimiterShadeGroup, [&](auto& c) { shaded = !c.IsHidden(); });
  EXPECT_TRUE(shaded);
}

}  // namespace
