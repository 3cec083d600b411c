// The SMOOTHER panel drawn in a real X window for a known analyzer reading:
// spectrum, cut and DELTA views, node handles and the lit latch, read back as
// pixels, and saved as a picture of the panel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ITextControl.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"
#include "tests/ui/EditorTestSupport.h"
#include "tests/ui/SmootherPanelFixture.h"
#include "ui/panels/SmootherDisplayControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elv_ui_test {
namespace {

using namespace smoother_panel;
using elv_test::PixelAt;
using elv_test::Rgb;

const IColor kAccent(255, 80, 200, 160);
const IColor kPanel(255, 20, 20, 20);

float Bump(int band, int centre, float width) {
  const float d = static_cast<float>(band - centre) / width;
  return std::exp(-0.5f * d * d);
}

// Something like a mix: a rough floor, three resonances and the cuts they call for.
SmootherAnalyzerReading MakeReading() {
  SmootherAnalyzerReading r;
  r.active = true;
  for (int i = 0; i < kDisplayBands; ++i) {
    r.bandLevelDb[i] = -4.f + 2.5f * std::sin(0.37f * i) * std::cos(0.11f * i) + 9.f * Bump(i, 60, 4.f) +
                       6.f * Bump(i, 110, 6.f) + 13.f * Bump(i, 150, 3.f);
    r.bandReductionDb[i] = 2.5f * Bump(i, 60, 3.f) + 4.f * Bump(i, 150, 2.5f);
    r.maxReductionDb = std::max(r.maxReductionDb, r.bandReductionDb[i]);
  }
  return r;
}

class SmootherPanelPixelTest : public SmootherPanelFixture {
 protected:
  void SetUp() override {
    if (!host.Ok())
      GTEST_SKIP() << "no X display";
    g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    g->LoadFont("RobotoCondensed-Bold", "RobotoCondensed-Bold.ttf");
    g->AttachPanelBackground(IColor(255, 10, 10, 10));
    g->AttachControl(new IPanelControl(IRECT(14, 96, 866, 574), kPanel));
    g->AttachControl(new ITextControl(IRECT(28, 110, 160, 134), "SMOOTHER",
                                      IText(19.f, IColor(255, 250, 250, 250), "RobotoCondensed-Bold", EAlign::Near)));
    AttachNodeReadout(*g, *plugin);
    AttachCutReadout(*g, *plugin);
    AttachDeltaLatch(*g, *plugin, kAccent);
    display = new SmootherDisplayControl(kDisplayRect, kNode1Freq, kAccent,
                                         IText(10.f, IColor(82, 250, 250, 250), "Roboto-Regular", EAlign::Near),
                                         IText(10.f, IColor(255, 250, 250, 250), "Roboto-Regular"), &Selected(),
                                         [this] { return reading; }, [this] { return plugin->GetDeltaListening(); });
    g->AttachControl(display);
    g->AttachControl(new ITextControl(IRECT(28, 516, 120, 530), "NODES",
                                      IText(12.f, IColor(107, 250, 250, 250), "Roboto-Regular", EAlign::Near)));
    AttachNodeChips(*g, *plugin, kAccent);
    ASSERT_TRUE(g->OpenWindow(host.window));
  }
  void TearDown() override {
    if (g)
      g->CloseWindow();
  }
  void Render() {
    g->RenderFrame(true);
    ASSERT_TRUE(g->ReadPixels(px, w, h));
  }
  void SavePanel(const std::string& name) {
    Render();
    EXPECT_TRUE(elv_test::WritePng(ArtifactPath(name), px, w, h));
  }
  Rgb At(float x, float y) const { return PixelAt(px, w, static_cast<int>(x), static_cast<int>(y)); }
  static int Blend(int under, int over, int alpha) { return under + (over - under) * alpha / 255; }

  elv_test::HostWindow host;
  SmootherDisplayControl* display = nullptr;
  SmootherAnalyzerReading reading = MakeReading();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
};

void ExpectGrey(const Rgb& got, int level, const char* what) {
  EXPECT_NEAR(got.r, level, 3) << what;
  EXPECT_NEAR(got.g, level, 3) << what;
  EXPECT_NEAR(got.b, level, 3) << what;
}

TEST_F(SmootherPanelPixelTest, ReadingShowsAsSpectrumAndCutAndTheDeltaViewAsWhatIsRemoved) {
  const float xQuiet = display->FreqToX(BandFreq(80)) + 0.5f;
  const float xPeak = display->FreqToX(BandFreq(150)) + 0.5f;
  // The target curve stays clear of the sampled spots.
  const auto nodes = display->SnapshotNodes();
  ASSERT_GT(std::abs(display->DbToY(std::max(-6.f, SmootherDisplayControl::TargetCurveAt(nodes, 150))) - display->DbToY(5.0)), 6.f);

  Render();
  const int bg = 15;
  ExpectGrey(At(xQuiet, display->DbToY(-9.0)), bg, "nothing below 0 dB where nothing is cut");
  ExpectGrey(At(xPeak, display->DbToY(5.0)), Blend(bg, 250, 23), "spectrum area above 0 dB");
  ExpectGrey(At(xPeak, display->DbToY(-1.0)), Blend(bg, 250, 72), "cut area below 0 dB");
  ExpectGrey(At(xPeak, display->DbToY(-9.0)), bg, "below the cut");
  // Where the band and both neighbours stay below 0 dB the outline leaves the 0 dB line alone:
  // the row above the grid line shows at most the area's anti-aliased edge, no line.
  const float zeroRow = std::round(display->DbToY(0.0)) - 1.f;
  EXPECT_LE(At(xQuiet, zeroRow).r, Blend(bg, 250, 23) + 2) << "no outline where nothing stands out";
  EXPECT_GT(At(xPeak, display->DbToY(-4.0)).r, Blend(bg, 250, 72) + 10) << "the cut's outline at its deepest";
  EXPECT_GT(At(display->FreqToX(BandFreq(60)), display->DbToY(0.0) - 6.f).r, Blend(bg, 250, 23) - 3) << "spectrum at 150 Hz";
  SavePanel("smoother-panel.png");

  // DELTA: the area rises from the bottom edge, only where something is removed.
  plugin->SetDeltaListening(true);
  Render();
  ExpectGrey(At(xQuiet, display->DbToY(-9.0)), bg, "DELTA, nothing removed");
  ExpectGrey(At(xPeak, display->DbToY(-9.0)), Blend(bg, 250, 51), "DELTA, removed part");
  ExpectGrey(At(xPeak, display->DbToY(5.0)), bg, "DELTA, above what is removed");
  // The latch is lit in the accent.
  const Rgb lit = At(684.f, 123.f);
  EXPECT_NEAR(lit.g, Blend(20, 200, 77), 3);
  EXPECT_NEAR(lit.r, Blend(20, 80, 77), 3);
  SavePanel("smoother-panel-delta.png");

  // A stage that is off shows no spectrum and no cut, at once.
  reading.active = false;
  Render();
  ExpectGrey(At(xPeak, display->DbToY(5.0)), bg, "inactive, no spectrum");
  ExpectGrey(At(xPeak, display->DbToY(-1.0)), bg, "inactive, no cut");
}

TEST_F(SmootherPanelPixelTest, HandlesShowOnOffAndSelectionAndTheBoxOpensBesideItsNode) {
  Selected() = 1;
  Render();
  float x = 0, y = 0;
  display->NodeCentre(1, x, y);
  const Rgb on = At(x + 4.5f, y);
  EXPECT_NEAR(on.r, 80, 4);
  EXPECT_NEAR(on.g, 200, 4);
  EXPECT_NEAR(on.b, 160, 4);
  EXPECT_GT(At(x + 10.f, y).r, 100) << "selection ring";
  // The selected chip's ring lies just outside the chip, above and below it too.
  const float chipX = kNodeChipsRect.L + 50.f + 22.f;
  EXPECT_GT(At(chipX, kNodeChipsRect.T - 1.f).r, 100) << "chip ring above";
  EXPECT_GT(At(chipX, kNodeChipsRect.B).r, 100) << "chip ring below";
  EXPECT_LT(At(chipX + 50.f, kNodeChipsRect.T - 1.f).r, 70) << "no ring on another chip";
  display->NodeCentre(2, x, y);  // node 3 is off
  ExpectGrey(At(x + 3.5f, y), 15, "inside an off node");
  EXPECT_GT(At(x + 6.f, y).r, 50) << "ring of an off node";
  EXPECT_LT(At(x + 10.f, y).r, 50) << "no selection ring";

  // A right click opens the readout box of node 5 with its two bars.
  display->NodeCentre(4, x, y);
  Click(x, y, IMouseMod(false, true));
  Render();
  const IRECT box = display->ReadoutBoxRect();
  const IRECT depth = display->BoxRowRect(kDragBoxDepth);
  const Rgb bar = At(depth.L + 2.f, depth.MH());
  EXPECT_GT(bar.g, bar.r + 50) << "accent bar";
  const Rgb track = At(depth.R - 2.f, depth.MH());
  EXPECT_NEAR(track.r, track.g, 3) << "track beyond 70 %";
  EXPECT_GT(track.r, Blend(15, 30, 245) + 15) << "track beyond 70 %";
  ExpectGrey(At(box.L + 3.f, box.B - 3.f), Blend(15, 30, 245), "box fill");
  SavePanel("smoother-panel-box.png");
}

TEST_F(SmootherPanelPixelTest, HandlesAtTheEndsOfTheAxisAreDrawnWholeButTakeNoPressOutsideIt) {
  PlaceNode(0, {20.0, 6.0, 1.0, true, 100});
  PlaceNode(5, {20000.0, 4.0, 1.0, true, 100});
  Selected() = 5;
  Render();
  SavePanel("smoother-panel-end-nodes.png");
  struct Case {
    int node;
    float side;  // -1: the handle's outer half lies left of the display, +1: right of it
  } cases[] = {{0, -1.f}, {5, 1.f}};
  for (const Case& c : cases) {
    float x = 0, y = 0;
    display->NodeCentre(c.node, x, y);
    ASSERT_FLOAT_EQ(x, c.side < 0 ? kDisplayRect.L : kDisplayRect.R);
    // The disc's outer half in the accent, and for the selected node its ring beyond it.
    const Rgb outer = At(x + c.side * 4.5f, y);
    EXPECT_NEAR(outer.r, 80, 4) << c.node;
    EXPECT_NEAR(outer.g, 200, 4) << c.node;
    EXPECT_NEAR(outer.b, 160, 4) << c.node;
    if (c.node == Selected())
      EXPECT_GT(At(x + c.side * 10.f, y).r, 100) << "selection ring";
    else
      EXPECT_LT(At(x + c.side * 10.f, y).r, 40) << "no ring";
    // The mouse area stays the display's own: a press beside it reaches the panel, not the node.
    EXPECT_NE(g->GetMouseControl(x + c.side * 4.f, y), display) << c.node;
    EXPECT_EQ(g->GetMouseControl(x - c.side * 4.f, y), display) << c.node;
  }
}

}  // namespace
}  // namespace elv_ui_test
