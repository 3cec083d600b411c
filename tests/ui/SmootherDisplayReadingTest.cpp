// What the display makes of a reading from frame to frame, the target curve of
// the nodes (tied to the engine's threshold map) and the readout box's placement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/SmootherEngine.h"
#include "dsp/SmootherNodeCurve.h"
#include "plugin/SettingsBuilders.h"
#include "tests/ui/SmootherPanelFixture.h"
#include "ui/panels/SmootherDisplayControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elv_ui_test {
namespace {

using smoother_panel::BandFreq;
using smoother_panel::SmootherDisplayControl;
using smoother_panel::SmootherAnalyzerReading;

class SmootherDisplayReadingTest : public SmootherPanelFixture {
 protected:
  SmootherDisplayControl& Display(bool withHook = true) {
    SmootherDisplayControl::ReadingHook hook;
    if (withHook)
      hook = [this] { return reading; };
    auto* c = new SmootherDisplayControl(smoother_panel::kDisplayRect, kNode1Freq, IColor(255, 80, 200, 160), IText(10.f),
                                         IText(10.f), plugin->GetSelectedNodeRef(), hook, [this] { return delta; });
    g->AttachControl(c);
    return *c;
  }
  SmootherAnalyzerReading reading;
  bool delta = false;
};

TEST_F(SmootherDisplayReadingTest, ABandJumpsUpAtOnceAndFallsByAFixedStepPerFrame) {
  SmootherDisplayControl& d = Display();
  reading.active = true;
  reading.bandLevelDb.fill(-100.f);
  reading.bandLevelDb[100] = 10.f;
  d.AdvanceFrame();
  EXPECT_FLOAT_EQ(d.GetDisplayCurve()[100], 10.f);
  // A band without prominence falls from the floor it started at.
  EXPECT_FLOAT_EQ(d.GetDisplayCurve()[99], -20.6f);
  reading.bandLevelDb[100] = -100.f;
  d.AdvanceFrame();
  EXPECT_NEAR(d.GetDisplayCurve()[100], 9.4f, 1e-5f);
  for (int frame = 2; frame < 17; ++frame)
    d.AdvanceFrame();
  EXPECT_GT(d.GetDisplayCurve()[100], 0.f);
  d.AdvanceFrame();
  EXPECT_LT(d.GetDisplayCurve()[100], 0.f);
  // A higher level wins over the decayed value at once.
  reading.bandLevelDb[100] = 3.f;
  d.AdvanceFrame();
  EXPECT_FLOAT_EQ(d.GetDisplayCurve()[100], 3.f);
  // An inactive stage drops the whole curve to the floor in one frame.
  reading.active = false;
  d.AdvanceFrame();
  for (float v : d.GetDisplayCurve())
    EXPECT_FLOAT_EQ(v, -20.f);
}

TEST_F(SmootherDisplayReadingTest, WithoutAHookTheReadingIsInactive) {
  SmootherDisplayControl& d = Display(false);
  delta = true;
  const auto f = d.AdvanceFrame();
  EXPECT_FALSE(f.reading.active);
  EXPECT_FALSE(f.delta);
  EXPECT_FLOAT_EQ(d.GetDisplayCurve()[0], -20.f);
}

TEST_F(SmootherDisplayReadingTest, DeltaViewShowsWhatIsRemoved) {
  SmootherDisplayControl& d = Display();
  reading.active = true;
  reading.bandLevelDb.fill(8.f);
  reading.bandReductionDb[50] = 6.f;
  delta = true;
  const auto f = d.AdvanceFrame();
  ASSERT_TRUE(f.delta);
  EXPECT_DOUBLE_EQ(d.SpectrumLevelAt(f.reading, 50, false), 8.0);
  EXPECT_NEAR(d.SpectrumLevelAt(f.reading, 50, true), 8.0 + 20.0 * std::log10(1.0 - std::pow(10.0, -0.3)), 1e-9);
  // Nothing removed: 100 dB below the prominence, which the axis shows at its bottom edge.
  EXPECT_NEAR(d.SpectrumLevelAt(f.reading, 51, true), 8.0 - 100.0, 1e-9);
  EXPECT_FLOAT_EQ(d.DbToY(d.SpectrumLevelAt(f.reading, 51, true)), 360.f);
  // The latch alone does not make a DELTA view of an inactive stage.
  reading.active = false;
  EXPECT_FALSE(d.AdvanceFrame().delta);
}

TEST_F(SmootherDisplayReadingTest, TargetCurveFollowsTheNodesThatAreOn) {
  SmootherDisplayControl& d = Display();
  for (int n = 0; n < 6; ++n)
    Set(kNode1On + 4 * n, 0.0);
  auto nodes = d.SnapshotNodes();
  for (int i = 0; i < 206; ++i)
    ASSERT_FLOAT_EQ(SmootherDisplayControl::TargetCurveAt(nodes, i), 12.f) << i;
  // One node at threshold 0 touches 0 dB at its own frequency; others at 12 change nothing.
  Set(kNode3Freq, BandFreq(120));
  Set(kNode3Threshold, 0.0);
  Set(kNode3On, 1.0);
  Set(kNode5Threshold, 12.0);
  Set(kNode5On, 1.0);
  nodes = d.SnapshotNodes();
  EXPECT_NEAR(SmootherDisplayControl::TargetCurveAt(nodes, 120), 0.f, 1e-4f);
  EXPECT_GT(SmootherDisplayControl::TargetCurveAt(nodes, 100), 0.5f);
  // A second one at the same place goes below the floor that the drawing keeps (-6 dB).
  Set(kNode4Freq, BandFreq(120));
  Set(kNode4Threshold, 0.0);
  Set(kNode4On, 1.0);
  nodes = d.SnapshotNodes();
  EXPECT_NEAR(SmootherDisplayControl::TargetCurveAt(nodes, 120), -12.f, 1e-3f);
}

// The curve the display draws is the one the engine detects against: at every bin of the
// engine's long analysis, the drawn target equals the engine's threshold map for the same
// parameters, overlapping nodes, a node switched off and the floor included.
TEST_F(SmootherDisplayReadingTest, TheDrawnTargetIsTheEnginesThresholdMap) {
  SmootherDisplayControl& d = Display();
  Set(kNode3Freq, 2000.0);
  Set(kNode3Threshold, 0.0);
  Set(kNode3On, 1.0);
  Set(kNode3Q, 0.4);
  Set(kNode4Threshold, 0.0);
  const double rates[] = {44100.0, 96000.0};
  for (const double rate : rates) {
    const elvarossine::dsp::SmootherSettings settings = elvarossine::plugin::BuildSmootherSettings(*plugin);
    auto engine = std::make_unique<elvarossine::dsp::SmootherEngine>();
    engine->SetSampleRate(rate);
    engine->ApplySettings(settings);
    const elvarossine::dsp::SmootherNodeCurve curve(d.SnapshotNodes());
    int floored = 0;
    for (std::size_t k = 0; k < elvarossine::dsp::kSmootherLongBins; ++k) {
      const float hz = static_cast<float>(k) * static_cast<float>(rate) *
                       (1.0f / static_cast<float>(elvarossine::dsp::kSmootherLongSize));
      const float drawn = SmootherDisplayControl::DrawnTargetDbAt(curve, hz);
      ASSERT_EQ(drawn, engine->GetThresholdMap()[k]) << rate << " Hz, bin " << k;
      floored += drawn == elvarossine::dsp::kSmootherThresholdFloorDb;
    }
    EXPECT_GT(floored, 0) << "the nodes reach the floor somewhere";
  }
}

TEST_F(SmootherDisplayReadingTest, ReadoutBoxFlipsAtTheRightEdgeAndStaysInside) {
  SmootherDisplayControl& d = Display();
  Set(kNode6Freq, 20000.0);
  Set(kNode6Threshold, 12.0);
  Selected() = 5;
  float nx = 0, ny = 0;
  d.NodeCentre(5, nx, ny);
  ASSERT_FLOAT_EQ(nx, 852.f);
  d.OnMouseDown(nx, ny, IMouseMod(false, true));
  ASSERT_EQ(d.GetBoxedNode(), 5);
  const IRECT box = d.ReadoutBoxRect();
  EXPECT_FLOAT_EQ(box.L, 852.f - 16.f - 176.f);
  EXPECT_FLOAT_EQ(box.T, 148.f);
  EXPECT_FLOAT_EQ(box.B - box.T, 72.f);
  // A node on the left keeps the box on its right side; a low node has its box end 4 above the bottom.
  Set(kNode6Freq, 100.0);
  Set(kNode6Threshold, 0.0);
  d.NodeCentre(5, nx, ny);
  EXPECT_FLOAT_EQ(d.ReadoutBoxRect().L, nx + 16.f);
  EXPECT_FLOAT_EQ(d.ReadoutBoxRect().T, ny - 36.f);
  EXPECT_EQ(d.BoxRowRect(smoother_panel::kDragBoxQ),
            IRECT(nx + 16.f + 58.f, ny - 36.f + 34.f, nx + 16.f + 176.f - 52.f, ny - 36.f + 38.f));
}

}  // namespace
}  // namespace elv_ui_test
