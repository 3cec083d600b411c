// The display's axes on the layout's rectangle, both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/panels/SmootherDisplayGeometry.h"
#include "ui/panels/SmootherPanel.h"

namespace smoother_panel {
namespace {

const iplug::igraphics::IRECT kR = kDisplayRect;

TEST(SmootherDisplayGeometryTest, LevelsLandOnTheirPlacesAndComeBack) {
  struct Case {
    double db;
    float y;
  } cases[] = {{15, 144.f}, {12, 167.76f}, {3, 239.04f}, {0, 262.8f}, {-2, 288.80f}, {-6, 316.94f}, {-12, 340.56f}, {-20, 360.f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(DbToY(kR, c.db), c.y, 0.01f) << c.db;
    EXPECT_NEAR(YToDb(kR, DbToY(kR, c.db)), c.db, 1e-4) << c.db;
  }
  // Levels beyond the axis stay on its ends; the inverse is not clamped.
  EXPECT_FLOAT_EQ(DbToY(kR, 40.0), 144.f);
  EXPECT_FLOAT_EQ(DbToY(kR, -100.0), 360.f);
  EXPECT_GT(YToDb(kR, 100.f), 15.0);
  EXPECT_LT(YToDb(kR, 400.f), -20.0);
}

TEST(SmootherDisplayGeometryTest, FrequenciesSpreadLogarithmically) {
  EXPECT_FLOAT_EQ(FreqToX(kR, 20.0), 28.f);
  EXPECT_FLOAT_EQ(FreqToX(kR, 20000.0), 852.f);
  // Each decade takes a third of the width.
  EXPECT_NEAR(FreqToX(kR, 200.0), 28.f + 824.f / 3.f, 1e-3f);
  EXPECT_NEAR(FreqToX(kR, 2000.0), 28.f + 2.f * 824.f / 3.f, 1e-3f);
  for (double f : {20.0, 63.0, 1000.0, 12345.0, 20000.0})
    EXPECT_NEAR(XToFreq(kR, FreqToX(kR, f)) / f, 1.0, 1e-5) << f;
  // Outside the display the inverse stops at the ends.
  EXPECT_DOUBLE_EQ(XToFreq(kR, 0.f), 20.0);
  EXPECT_NEAR(XToFreq(kR, 900.f), 20000.0, 1e-9);
  // The 206 points run from 20 Hz to 20 kHz.
  EXPECT_DOUBLE_EQ(BandFreq(0), 20.0);
  EXPECT_NEAR(BandFreq(205), 20000.0, 1e-9);
  EXPECT_NEAR(BandFreq(41) / BandFreq(0), std::pow(1000.0, 41.0 / 205.0), 1e-12);
}

}  // namespace
}  // namespace smoother_panel
