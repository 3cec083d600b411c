// The LIMITER panel's padlock and meters in the open editor: the padlock's click as a host
// gesture and its look, and the meters fed from the processing chain by the idle work.
#include <algorithm>
#include <cstdlib>

#include "framework/graphics/ITextControl.h"
#include "tests/ui/PanelsEditorHarness.h"
#include "tests/ui/PanelsProcessing.h"
#include "ui/panels/LinkLockControl.h"
#include "ui/panels/MeterText.h"
#include "ui/panels/OutputMeterControl.h"
#include "ui/panels/ReductionMeterControl.h"

namespace elv_panels_test {
namespace {

using namespace quistleden::controls::limiter_panel;

class LimiterPanelEditorTest : public PanelsEditorTest {
 protected:
  LinkLockControl& Lock() { return *Find<LinkLockControl>(); }
  ReductionMeterControl& Reduction() {
    return *dynamic_cast<ReductionMeterControl*>(G().GetControlWithTag(elvarossine::ui::kTagReductionMeter));
  }
  OutputMeterControl& Output() {
    return *dynamic_cast<OutputMeterControl*>(G().GetControlWithTag(elvarossine::ui::kTagOutputMeter));
  }
  double Value(int param) { return plugin.GetParam(param)->Value(); }
  static int Brightness(const elv_test::Rgb& p) { return std::max({p.r, p.g, p.b}); }
  // Within tolerance of the accent drawn at the given opacity over the dark background.
  bool LooksLikeAccent(const elv_test::Rgb& p, float opacity = 1.f, int tolerance = 24) {
    const auto a = plugin.GetAccentColor(255);
    const auto near = [&](int got, int want) {
      return std::abs(got - static_cast<int>(opacity * static_cast<float>(want) + (1.f - opacity) * 10.f)) <= tolerance;
    };
    return near(p.r, a.R) && near(p.g, a.G) && near(p.b, a.B);
  }
};

TEST_F(LimiterPanelEditorTest, ThePadlockTogglesTheLinkInsideOneGesture) {
  const bool wasLinked = Value(kLimiterLink) >= 0.5;
  const IRECT r = Lock().GetRECT();
  gestures.entries.clear();
  Click(r.MW(), r.MH());
  EXPECT_EQ(Value(kLimiterLink) >= 0.5, !wasLinked);
  const std::string id = std::to_string(kLimiterLink);
  EXPECT_EQ(gestures.For(kLimiterLink), (std::vector<std::string>{"B" + id, "P" + id, "E" + id}));
  EXPECT_DOUBLE_EQ(gestures.lastValue, wasLinked ? 0.0 : 1.0);
  Click(r.MW(), r.MH());
  EXPECT_EQ(Value(kLimiterLink) >= 0.5, wasLinked);
}

TEST_F(LimiterPanelEditorTest, TheOpenPadlockBrightensUnderThePointerAndTheClosedOneTakesTheAccent) {
  const IRECT r = Lock().GetRECT();
  if (Value(kLimiterLink) >= 0.5)
    Click(r.MW(), r.MH());
  ASSERT_FALSE(Lock().IsLinked());
  Move(600.f, 600.f);
  // The open body's left outline.
  const float bodyX = r.MW() - 6.f;
  const float bodyY = r.MH() + 4.f;
  const int idle = Brightness(Render().At(bodyX, bodyY));
  Move(r.MW() + 10.f, r.MH());
  const int hovered = Brightness(Render().At(bodyX, bodyY));
  EXPECT_GT(hovered, idle + 40);

  Click(r.MW(), r.MH());
  ASSERT_TRUE(Lock().IsLinked());
  Move(600.f, 600.f);
  const Frame f = Render();
  EXPECT_TRUE(LooksLikeAccent(f.At(r.MW(), r.MH() + 4.f)));  // the filled body
  // Link lines reach out towards both knobs: one unit of the accent at alpha 153 across two pixel rows.
  const int away = Brightness(f.At(r.L + 2.f, r.MH() - 6.f));
  EXPECT_GT(Brightness(f.At(r.L + 2.f, r.MH() + 3.f)), away + 20);
  EXPECT_GT(Brightness(f.At(r.R - 2.f, r.MH() + 3.f)), away + 20);
  plugin.SetWindowScale(2.f);
  Pump();
  SavePng("limiter-padlock-linked-2x.png");
}

TEST_F(LimiterPanelEditorTest, MetersDrawTheirLevelsPeaksAndTheCeilingMarker) {
  ASSERT_TRUE(UpdateMeterBallistics(Reduction().Ballistics(), 6.f, ReductionMeterControl::kFallDbPerSecond, 0.f));
  Reduction().SetDirty(false);
  Output().UpdateLevel(std::pow(10.f, -9.f / 20.f), -1.f);
  SavePng("limiter-meters.png");
  const Frame f = Render();
  const IRECT gr = Reduction().TrackRect();
  // 6 dB of reduction fills the top half; the peak line sits at its lower edge, wider than the track.
  EXPECT_GT(Brightness(f.At(gr.MW(), gr.T + 20.f)), 150);
  EXPECT_LT(Brightness(f.At(gr.MW(), gr.T + 80.f)), 60);
  EXPECT_GT(Brightness(f.At(gr.L - 1.f, gr.T + 52.f)), 150);
  EXPECT_LT(Brightness(f.At(gr.L - 1.f, gr.T + 40.f)), 40);

  const IRECT out = Output().TrackRect();
  const float levelY = Output().YForLevel(-9.f);
  EXPECT_TRUE(LooksLikeAccent(f.At(out.MW(), levelY + 10.f), 229.f / 255.f));  // accent bar below the level
  EXPECT_LT(Brightness(f.At(out.MW(), levelY - 10.f)), 60);
  // The ceiling marker: orange dashes from 4 units left of the track.
  const float ceilingY = Output().YForLevel(static_cast<float>(Value(kLimiterCeiling)));
  const auto dash = f.At(out.L - 3.f, ceilingY);
  EXPECT_GT(dash.r, 100);  // a one-unit line across two pixel rows
  EXPECT_GT(dash.r, dash.b + 50);

  // At the bottom of the scale and below, neither bar nor peak line is drawn.
  Output().Ballistics().shown = -30.f;
  Output().Ballistics().peak = -30.f;
  Output().SetDirty(false);
  const Frame low = Render();
  EXPECT_EQ(low.At(out.MW(), out.B - 1.f), low.At(out.MW(), out.MH()));
  EXPECT_LT(Brightness(low.At(out.MW(), out.B - 1.f)), 40);
}

TEST_F(LimiterPanelEditorTest, TheReductionScaleLabelsSitAtTheirMarks) {
  const std::string minus = "\xE2\x88\x92";
  std::vector<std::pair<std::string, float>> labels;
  G().ForAllControls([&](IControl& c) {
    auto* text = dynamic_cast<iplug::igraphics::ITextControl*>(&c);
    if (text && c.GetRECT().L == 754.f && c.GetRECT().R == 784.f)
      labels.emplace_back(text->GetStr(), c.GetRECT().MH());
  });
  const std::vector<std::pair<std::string, float>> want = {
      {"0", 426.f}, {minus + "3", 452.25f}, {minus + "6", 478.5f}, {minus + "12", 531.f}};
  EXPECT_EQ(labels, want);
  EXPECT_EQ(Reduction().GetRECT(), kReductionMeterRect);
  EXPECT_EQ(Output().GetRECT(), kOutputMeterRect);
  EXPECT_TRUE(Reduction().GetIgnoreMouse());
  EXPECT_TRUE(Output().GetIgnoreMouse());
}

TEST_F(LimiterPanelEditorTest, TheIdleWorkFeedsTheMetersFromTheProcessingChain) {
  PrepareProcessing(plugin, Steinberg::Vst::SpeakerArr::kStereo);
  EXPECT_EQ(OutputValueText(Output().Ballistics().peak), "-inf");
  const double quietOut = ProcessSine(plugin, 2, 0.5, 20);
  Pump();
  // The meter shows the chain's output peak (true peaks may sit a little above the samples).
  EXPECT_NEAR(Output().Ballistics().peak, 20.0 * std::log10(quietOut), 0.5);
  EXPECT_FLOAT_EQ(Reduction().Ballistics().peak, 0.f);
  EXPECT_EQ(ReductionValueText(Reduction().Ballistics().peak), "0.0");

  // Far above the threshold the limiter works and the reduction meter shows it.
  const double loudOut = ProcessSine(plugin, 2, 4.0, 20);
  Pump();
  EXPECT_GT(Reduction().Ballistics().peak, 3.f);
  EXPECT_NEAR(Output().Ballistics().peak, 20.0 * std::log10(loudOut), 0.5);
  SavePng("limiter-meters-fed.png");
  // Taken values start again from nothing: a silent stretch adds no reduction.
  const float held = Reduction().Ballistics().peak;
  ProcessSine(plugin, 2, 0.0, 5);
  Pump();
  EXPECT_LE(Reduction().Ballistics().peak, held);
}

}  // namespace
}  // namespace elv_panels_test
