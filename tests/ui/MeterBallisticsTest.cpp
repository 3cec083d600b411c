// The limiter meters' ballistics and texts: rise at once, fall at the rate onto the floor, a
// peak held for 1.5 s that then follows the bar, clamped time steps, and the printed values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ui/panels/MeterBallistics.h"
#include "ui/panels/MeterText.h"
#include "ui/panels/OutputMeterControl.h"
#include "ui/panels/ReductionMeterControl.h"

namespace {

using namespace quistleden::controls::limiter_panel;

constexpr int64_t kMs = 1'000'000;

struct Step {
  int64_t atMs;
  float reading;
  float shown;
  float peak;
  bool changed;
};

void RunSteps(const char* what, MeterBallistics b, float rate, float floor, std::initializer_list<Step> steps) {
  for (const Step& s : steps) {
    const bool changed = UpdateMeterBallistics(b, s.reading, rate, floor, s.atMs * kMs);
    EXPECT_NEAR(b.shown, s.shown, 1e-3f) << what << " at " << s.atMs << " ms";
    EXPECT_NEAR(b.peak, s.peak, 1e-3f) << what << " at " << s.atMs << " ms";
    EXPECT_EQ(changed, s.changed) << what << " at " << s.atMs << " ms";
  }
}

TEST(MeterBallisticsTest, ReductionRisesAtOnceFallsAt30DbPerSecondAndHoldsItsPeak) {
  RunSteps("reduction", MeterBallistics{0.f, 0.f, 0.f, 0}, ReductionMeterControl::kFallDbPerSecond, 0.f,
           {
               {20, 6.f, 6.f, 6.f, true},      // jumps up
               {40, 6.f, 6.f, 6.f, false},     // held: nothing to redraw
               {140, 0.f, 3.f, 6.f, true},     // 0.1 s at 30 dB/s
               {240, 0.f, 0.f, 6.f, true},     // empty after 0.2 s, peak still held
               {1040, 0.f, 0.f, 6.f, false},
               {1540, 0.f, 0.f, 6.f, false},   // 1.5 s after the peak was last set: still held
               {1560, 0.f, 0.f, 0.f, true},    // then it drops onto the bar
               {1580, 2.f, 2.f, 2.f, true},
               {1600, 0.f, 1.4f, 2.f, true},
           });
}

TEST(MeterBallisticsTest, APeakPastItsHoldFollowsTheFallingBar) {
  RunSteps("output", MeterBallistics{-60.f, -60.f, 0.f, 0}, OutputMeterControl::kFallDbPerSecond,
           OutputMeterControl::kFloorDb,
           {
               {10, -6.f, -6.f, -6.f, true},
               {3010, -60.f, -26.f, -6.f, true},     // a long pause counts as 1 s
               {3520, -60.f, -36.2f, -36.2f, true},  // hold passed: the line drops onto the bar
               {3620, -60.f, -38.2f, -38.2f, true},  // and rides on it
               {4620, -60.f, -58.2f, -58.2f, true},
               {4720, -60.f, -60.f, -60.f, true},    // never below the floor
               {4820, -60.f, -60.f, -60.f, false},
           });
}

TEST(MeterBallisticsTest, BadReadingsAndOddClocksStayInBounds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  RunSteps("not finite", MeterBallistics{-20.f, -20.f, 0.f, 0}, 20.f, -60.f,
           {
               {100, nan, -22.f, -20.f, true},
               {200, inf, -24.f, -20.f, true},
               {300, -inf, -26.f, -20.f, true},
               {250, -30.f, -26.f, -20.f, false},  // a clock going back counts as no time
               {260, -25.995f, -25.995f, -20.f, false},  // below 0.01 dB: not worth a redraw
           });
}

TEST(MeterTextTest, ValuesPrintWithTheMinusSignAndOneDecimal) {
  const std::string minus = "\xE2\x88\x92";
  struct Case {
    float peak;
    std::string want;
  } output[] = {{-60.f, "-inf"},        {-59.5f, "-inf"}, {-59.4f, minus + "59.4"}, {-3.26f, minus + "3.3"},
                {-0.04f, "0.0"},        {0.f, "0.0"},     {1.2f, "1.2"},            {-0.06f, minus + "0.1"}};
  for (const Case& c : output)
    EXPECT_EQ(OutputValueText(c.peak), c.want) << c.peak;
  Case reduction[] = {{0.f, "0.0"}, {0.04f, "0.0"}, {6.f, minus + "6.0"}, {11.96f, minus + "12.0"}};
  for (const Case& c : reduction)
    EXPECT_EQ(ReductionValueText(c.peak), c.want) << c.peak;
  EXPECT_EQ(ScaleMarkText(0), "0");
  EXPECT_EQ(ScaleMarkText(-24), minus + "24");
  EXPECT_EQ(ScaleMarkText(3), minus + "3");
}

TEST(OutputMeterTest, LevelsConvertToDecibelsAndRedrawOnlyOnVisibleChange) {
  float ceiling = -2.f;
  OutputMeterControl meter(iplug::igraphics::IRECT(805, 422, 866, 560), iplug::igraphics::IRECT(836, 426, 850, 531),
                           iplug::igraphics::IColor(255, 0, 200, 255), iplug::igraphics::IText(),
                           iplug::igraphics::IText(), iplug::igraphics::IText(), [&ceiling] { return ceiling; });
  const int64_t t0 = meter.Ballistics().lastTimeNs;
  EXPECT_FLOAT_EQ(meter.Ballistics().shown, -60.f);
  EXPECT_EQ(OutputValueText(meter.Ballistics().peak), "-inf");

  meter.SetClean();
  meter.UpdateLevel(0.5f, -1.f, t0 + 20 * kMs);
  EXPECT_NEAR(meter.Ballistics().shown, -6.0206f, 1e-3f);
  EXPECT_TRUE(meter.IsDirty());  // moved, and the ceiling marker was first seen

  meter.SetClean();
  meter.UpdateLevel(0.5f, -1.f, t0 + 40 * kMs);
  EXPECT_FALSE(meter.IsDirty());  // steady: no redraw
  ceiling = -3.f;
  meter.UpdateLevel(0.5f, -1.f, t0 + 60 * kMs);
  EXPECT_TRUE(meter.IsDirty());  // the ceiling alone moved

  meter.UpdateLevel(1e-6f, -1.f, t0 + 80 * kMs);  // at the silence threshold: the floor
  EXPECT_NEAR(meter.Ballistics().shown, -6.4206f, 1e-3f);
  meter.UpdateLevel(std::numeric_limits<float>::quiet_NaN(), -1.f, t0 + 100 * kMs);
  EXPECT_NEAR(meter.Ballistics().shown, -6.8206f, 1e-3f);

  // Mapping: 0 dB at the top of the track, -30 dB at the bottom; the ceiling at -2 dB sits 7 below the top.
  EXPECT_FLOAT_EQ(meter.YForLevel(0.f), 426.f);
  EXPECT_FLOAT_EQ(meter.YForLevel(-2.f), 433.f);
  EXPECT_FLOAT_EQ(meter.YForLevel(-12.f), 468.f);
  EXPECT_FLOAT_EQ(meter.YForLevel(-24.f), 510.f);
  EXPECT_FLOAT_EQ(meter.YForLevel(-45.f), 531.f);
  EXPECT_FLOAT_EQ(meter.YForLevel(3.f), 426.f);
}

}  // namespace
