// What the pill toggles and ring knobs put on screen, read back from the editor's window.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/controls/TypedCaptionControl.h"

namespace elv_ui_test {
namespace {

using elv_test::Rgb;
using quistleden::controls::PillToggleControl;
using quistleden::controls::RingKnobControl;

const IText kPillText(11.f, IColor(255, 250, 250, 250), "Roboto-Regular");
const IColor kAccent(255, 21, 232, 121);
const IColor kTrack(36, 250, 250, 250);

IVStyle KnobStyle(const IColor& accent) {
  return DEFAULT_STYLE.WithShowLabel(false)
      .WithShowValue(false)
      .WithDrawFrame(false)
      .WithDrawShadows(false)
      .WithColor(kBG, COLOR_TRANSPARENT)
      .WithColor(kFG, IColor(255, 19, 19, 19))
      .WithColor(kPR, IColor(255, 34, 34, 34))
      .WithColor(kFR, IColor(255, 250, 250, 250))
      .WithColor(kX1, accent)
      .WithHideCursor(false)
      .WithWidgetFrac(0.92f);
}

bool IsAccent(const Rgb& p) { return p.g > 150 && p.r < 90 && p.b > 70 && p.b < 170; }

class ControlDrawingTest : public WindowedEditorTest {
 protected:
  // The dot's centre for a pill of height 24 at (x, y, ., y + 24): 0.6 r + d/2 from the left.
  static float DotX(float left) { return left + 0.6f * 12.f + 2.5f; }

  PillToggleControl* Pill(float x, float y, int param, bool inverted, const IColor& accent = kAccent) {
    return static_cast<PillToggleControl*>(G().AttachControl(std::make_unique<PillToggleControl>(
        IRECT(x, y, x + 90, y + 24), param, "BYPASSED", "ACTIVE", kPillText, 1.f, accent, inverted)));
  }
  // The controls under test alone over the plain background.
  void SetUp() override {
    WindowedEditorTest::SetUp();
    if (IsSkipped())
      return;
    G().RemoveAllControls();
    G().AttachPanelBackground(IColor(255, 10, 10, 10));
  }
  RingKnobControl* Knob(const IRECT& r, int param, float anchor, float trackSize) {
    return static_cast<RingKnobControl*>(G().AttachControl(std::make_unique<RingKnobControl>(
        r, param, "", KnobStyle(kAccent), false, false, -135.f, 135.f, anchor, EDirection::Vertical, 4.0, trackSize, kTrack)));
  }
  // The brightest red component inside a rectangle (text is drawn in shades of grey-white).
  int Brightest(const IRECT& r) {
    int w = 0, h = 0;
    const auto px = Pixels(w, h);
    int best = 0;
    for (int y = Px(r.T); y < Px(r.B); ++y)
      for (int x = Px(r.L); x < Px(r.R); ++x)
        best = std::max(best, elv_test::PixelAt(px, w, x, y).r);
    return best;
  }
  // A point on a knob's ring at an angle (degrees, 0 up, clockwise).
  Rgb RingPixel(const IRECT& r, float angle) {
    const float radius = 0.5f * r.W() * 0.92f - 1.f;
    const float a = angle * std::numbers::pi_v<float> / 180.f;
    return PixelAtBase(r.MW() + radius * std::sin(a), r.MH() - radius * std::cos(a));
  }
};

TEST_F(ControlDrawingTest, PillsLightTheirDotInTheAccentAndFadeWhileLocked) {
  Pill(100, 120, kSmootherActive, false);
  PillToggleControl* off = Pill(100, 160, kWidthActive, false);
  off->SetValue(0.0);
  PillToggleControl* locked = Pill(100, 200, kLimiterHiQuality, false);
  locked->mLockHook = [] { return true; };
  // An accent with its own alpha below 255 still lights the dot opaquely.
  Pill(100, 240, kLimiterActive, false, IColor(60, 21, 232, 121));
  Pill(100, 280, kBypass, true);
  Pump();

  const Rgb lit = PixelAtBase(DotX(100), 132);
  EXPECT_TRUE(IsAccent(lit)) << lit.r << "," << lit.g << "," << lit.b;
  const Rgb unlit = PixelAtBase(DotX(100), 172);
  EXPECT_LT(unlit.g, 90);
  EXPECT_NEAR(unlit.r, unlit.g, 3);
  // Locked: drawn on, at 0.55 of the weight over the dark background.
  const Rgb faded = PixelAtBase(DotX(100), 212);
  EXPECT_GT(faded.g, 100);
  EXPECT_LT(faded.g, lit.g - 60);
  EXPECT_EQ(PixelAtBase(DotX(100), 252), lit);
  // The inverted header look: lit while the parameter is off.
  EXPECT_EQ(PixelAtBase(DotX(100), 292), lit);
  // The body is the fill colour, the label area holds light text.
  EXPECT_EQ(PixelAtBase(104, 132), (Rgb{20, 20, 20}));
  SavePng("pill-toggles.png");
}

TEST_F(ControlDrawingTest, RingKnobsDrawTheWholeTravelBehindTheValueArc) {
  const IRECT oneSided(100, 360, 160, 420);
  const IRECT twoSided(368, 434, 456, 522);
  const IRECT noTrack(200, 360, 260, 420);
  Knob(oneSided, kSmootherDepth, -135.f, 2.f);
  Knob(twoSided, kWidth, 0.f, 2.f);
  Knob(noTrack, kSmootherDetail, -135.f, 0.f);
  plugin.setParamNormalized(kSmootherDepth, 0.5);
  plugin.setParamNormalized(kWidth, 0.75);
  plugin.setParamNormalized(kSmootherDetail, 1.0);
  Pump();

  // One-sided at half travel: accent from the start to the top, the faint track beyond.
  EXPECT_TRUE(IsAccent(RingPixel(oneSided, -90.f)));
  const Rgb track = RingPixel(oneSided, 90.f);
  EXPECT_FALSE(IsAccent(track));
  EXPECT_GT(track.r, 25);
  EXPECT_NEAR(track.r, track.g, 3);
  // No ring outside the travel.
  EXPECT_EQ(RingPixel(oneSided, 180.f), (Rgb{10, 10, 10}));
  // Two-sided at +50: the arc grows from the top to the right only.
  EXPECT_TRUE(IsAccent(RingPixel(twoSided, 30.f)));
  EXPECT_FALSE(IsAccent(RingPixel(twoSided, -30.f)));
  EXPECT_GT(RingPixel(twoSided, -30.f).r, 25);
  // Track size 0: neither the ring nor the value arc.
  EXPECT_EQ(RingPixel(noTrack, -90.f), (Rgb{10, 10, 10}));
  EXPECT_EQ(RingPixel(noTrack, 90.f), (Rgb{10, 10, 10}));
  SavePng("ring-knobs.png");
}

TEST_F(ControlDrawingTest, ACaptionBrightensWhileTheMouseIsOverIt) {
  const IRECT r(589, 490, 649, 504);
  G().AttachControl(std::make_unique<quistleden::controls::typed_value::TypedCaptionControl>(
      r, kLimiterThreshold, IText(12.5f, IColor(107, 250, 250, 250), "Roboto-Regular"),
      IText(12.5f, IColor(255, 250, 250, 250), "Roboto-Regular").WithTEColors(IColor(255, 30, 30, 30), COLOR_WHITE)));
  G().EnableMouseOver(true);
  Pump();
  const int dim = Brightest(r);
  host.Motion(Win(), Px(r.MW()), Px(r.MH()));
  Pump();
  const int lit = Brightest(r);
  EXPECT_GT(dim, 60);
  EXPECT_GT(lit, dim + 60);
  host.Motion(Win(), Px(300), Px(300));
  Pump();
  EXPECT_EQ(Brightest(r), dim);
}

}  // namespace
}  // namespace elv_ui_test
