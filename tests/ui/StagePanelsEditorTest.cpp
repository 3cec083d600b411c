// The stage panels in the plug-in's real editor, opened by a host in an X window: what they draw
// at two window scales, the shades dimming a stage, and a click through the X server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin/Elvarossine.h"
#include "tests/ui/EditorTestSupport.h"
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
  // Some nodes of the display switched on, a knob off its default, for a picture with content.
  HostSets(kSmootherDepth, 60);
  HostSets(kWidth, 35);
  HostSets(kLimiterTruePeak, 1);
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
