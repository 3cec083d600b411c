// Node editing on the display through the graphics object's mouse entry points,
// with every edit gesture the host sees recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ui/SmootherPanelFixture.h"
#include "ui/panels/SmootherDisplayControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elv_ui_test {
namespace {

using smoother_panel::SmootherDisplayControl;
using Strings = std::vector<std::string>;

std::string B(int p) { return "begin " + std::to_string(p); }
std::string S(int p) { return "perform " + std::to_string(p); }
std::string E(int p) { return "end " + std::to_string(p); }

class SmootherDisplayMouseTest : public SmootherPanelFixture {
 protected:
  SmootherDisplayMouseTest() {
    smoother_panel::AttachSmootherDisplay(*g, *plugin, IColor(255, 80, 200, 160));
    display = static_cast<SmootherDisplayControl*>(g->GetControl(g->NControls() - 1));
  }
  void Centre(int node, float& x, float& y) { display->NodeCentre(node, x, y); }
  SmootherDisplayControl* display = nullptr;
};

TEST_F(SmootherDisplayMouseTest, HitTestFavoursTheSelectedNodeAndThenTheLowerIndex) {
  Set(kNode1Freq, 20.0);  // x = the display's left edge exactly
  float x = 0, y = 0;
  Centre(0, x, y);
  ASSERT_FLOAT_EQ(x, 28.f);
  Selected() = 3;
  EXPECT_EQ(display->HitTestNode(x + 17.f, y), 0);
  EXPECT_EQ(display->HitTestNode(x + 18.f, y), -1);
  Selected() = 0;
  EXPECT_EQ(display->HitTestNode(x + 18.f, y), 0);
  // Two nodes on the same spot: the selected one, else the lower-numbered.
  PlaceNode(1, {20.0, kSpreadNodes[0].threshold, 1.0, true, 100});
  Selected() = 1;
  EXPECT_EQ(display->HitTestNode(x + 5.f, y), 1);
  Selected() = 4;
  EXPECT_EQ(display->HitTestNode(x + 5.f, y), 0);
}

TEST_F(SmootherDisplayMouseTest, APlainPressSendsNothingUntilTheDragLeavesItsDeadZone) {
  float x = 0, y = 0;
  Centre(1, x, y);
  Press(x, y, Left());
  EXPECT_EQ(Selected(), 1);
  Release(x, y);
  // No value changed: the host hears of no gesture at all.
  EXPECT_TRUE(Calls().empty());

  Clear();
  const double freq = Value(kNode2Freq);
  Press(x, y, Left());
  Move(x + 2.f, y - 2.f, Left());
  EXPECT_EQ(Performs(), 0);
  Move(x + 3.f, y - 2.f, Left());
  EXPECT_EQ(Calls(), (Strings{B(kNode2Freq), S(kNode2Freq), B(kNode2Threshold), S(kNode2Threshold)}));
  // Out of the dead zone even a move back is sent.
  Move(x + 1.f, y, Left());
  EXPECT_EQ(Performs(), 4);
  Release(x + 1.f, y);
  EXPECT_EQ(Calls().size(), 8u);
  EXPECT_EQ(Calls()[6], E(kNode2Freq));
  EXPECT_EQ(Calls()[7], E(kNode2Threshold));
  EXPECT_NEAR(Value(kNode2Freq) / freq, std::pow(1000.0, 1.0 / 824.0), 1e-4);
}

TEST_F(SmootherDisplayMouseTest, DraggingIsPinnedToTheRangesAndStepsTheThreshold) {
  float x = 0, y = 0;
  Centre(3, x, y);
  // Grabbed off centre: the handle does not jump to the mouse.
  Press(x + 4.f, y + 2.f, Left());
  Move(x + 4.f, y + 2.f - 5.f, Left());
  EXPECT_NEAR(Value(kNode4Freq), 2000.0, 0.01);
  EXPECT_DOUBLE_EQ(Value(kNode4Threshold), 6.5);
  for (float dy : {1.f, 7.f, 13.f, 29.f}) {
    Move(x, y + dy, Left());
    const double t = Value(kNode4Threshold);
    EXPECT_DOUBLE_EQ(t * 2.0, std::round(t * 2.0)) << dy;
  }
  Move(-500.f, -500.f, Left());
  EXPECT_DOUBLE_EQ(Value(kNode4Freq), 20.0);
  EXPECT_DOUBLE_EQ(Value(kNode4Threshold), 12.0);
  Move(5000.f, 2000.f, Left());
  EXPECT_NEAR(Value(kNode4Freq), 20000.0, 1e-6);
  EXPECT_DOUBLE_EQ(Value(kNode4Threshold), 0.0);
  Release(5000.f, 2000.f);
  EXPECT_EQ(Calls().back(), E(kNode4Threshold));
}

TEST_F(SmootherDisplayMouseTest, AGestureOpenWhenTheEditorGoesIsEnded) {
  float x = 0, y = 0;
  Centre(2, x, y);
  Press(x, y, IMouseMod(true, false, false, false, true));
  Move(x, y - 10.f, IMouseMod(true, false, false, false, true));
  g->RemoveAllControls();
  EXPECT_EQ(Calls(), (Strings{B(kNode3Q), S(kNode3Q), E(kNode3Q)}));
}

TEST_F(SmootherDisplayMouseTest, ModifiersChooseQDepthOrTheOnSwitch) {
  struct Case {
    IMouseMod mod;
    int param;
  } cases[] = {{IMouseMod(true, false, false, false, true), kNode5Q},
               {IMouseMod(true, false, false, true, true), kNode5Q},
               {IMouseMod(true, false, false, true, false), kNode5Depth}};
  for (const Case& c : cases) {
    float x = 0, y = 0;
    Centre(4, x, y);
    PlaceNode(4, kSpreadNodes[4]);
    const double start = Norm(c.param);
    Clear();
    Press(x, y, c.mod);
    Move(x + 40.f, y - 100.f, c.mod);
    EXPECT_NEAR(Norm(c.param), std::min(1.0, start + 0.5), 1e-9) << c.param;
    Release(x + 40.f, y - 100.f);
    EXPECT_EQ(Calls(), (Strings{B(c.param), S(c.param), E(c.param)})) << c.param;
    EXPECT_NEAR(Value(kNode5Freq), kSpreadNodes[4].freq, 1e-9);
  }

  // Shift: one complete gesture on On, and no drag after it.
  float x = 0, y = 0;
  Centre(2, x, y);
  Clear();
  Press(x, y, IMouseMod(true, false, true));
  Move(x + 30.f, y + 30.f, IMouseMod(true, false, true));
  Release(x + 30.f, y + 30.f);
  EXPECT_EQ(Calls(), (Strings{B(kNode3On), S(kNode3On), E(kNode3On)}));
  EXPECT_DOUBLE_EQ(Value(kNode3On), 1.0);
  EXPECT_EQ(Selected(), 2);
  // Shift with the right button opens the box and switches nothing.
  Clear();
  Click(x, y, IMouseMod(false, true, true));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(display->GetBoxedNode(), 2);
}

TEST_F(SmootherDisplayMouseTest, ReadoutBoxRowsAreSlidersAndTheBoxClosesOnAPressOutside) {
  float x = 0, y = 0;
  Centre(1, x, y);
  Click(x, y, IMouseMod(false, true));
  ASSERT_EQ(display->GetBoxedNode(), 1);
  EXPECT_TRUE(Calls().empty());
  const IRECT box = display->ReadoutBoxRect();
  // Inside the box but on neither row: nothing, and the box stays.
  Click(box.L + 5.f, box.T + 5.f, Left());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(display->GetBoxedNode(), 1);
  // A press on the DEPTH row sets the value at once; dragging follows the mouse along the track.
  const IRECT depthRow = display->BoxRowRect(smoother_panel::kDragBoxDepth);
  Selected() = 4;
  Press(depthRow.L + 0.25f * depthRow.W(), depthRow.MH() + 4.f, Left());
  EXPECT_NEAR(Norm(kNode2Depth), 0.25, 1e-6);
  EXPECT_EQ(Selected(), 4);  // rows do not select
  Move(depthRow.R + 50.f, depthRow.MH() + 40.f, Left());
  EXPECT_DOUBLE_EQ(Norm(kNode2Depth), 1.0);
  Release(depthRow.R + 50.f, depthRow.MH() + 40.f);
  EXPECT_EQ(Calls(), (Strings{B(kNode2Depth), S(kNode2Depth), S(kNode2Depth), E(kNode2Depth)}));
  EXPECT_EQ(display->GetBoxedNode(), 1);
  // The Q row likewise.
  Clear();
  const IRECT qRow = display->BoxRowRect(smoother_panel::kDragBoxQ);
  Click(qRow.L, qRow.MH(), Left());
  EXPECT_DOUBLE_EQ(Norm(kNode2Q), 0.0);
  EXPECT_EQ(Calls(), (Strings{B(kNode2Q), S(kNode2Q), E(kNode2Q)}));
  // A press outside closes it and acts as a press: here on another node.
  Clear();
  float x4 = 0, y4 = 0;
  Centre(3, x4, y4);
  Click(x4, y4, Left());
  EXPECT_EQ(display->GetBoxedNode(), -1);
  EXPECT_EQ(Selected(), 3);
  EXPECT_TRUE(Calls().empty());  // selected, not moved
}

TEST_F(SmootherDisplayMouseTest, WheelStepsQOfTheNodeOrTheBoxedNode) {
  // Empty space, no box: nothing.
  g->OnMouseWheel(40.f, 350.f, IMouseMod(), 1.f);
  EXPECT_TRUE(Calls().empty());
  float x = 0, y = 0;
  Centre(1, x, y);
  g->OnMouseWheel(x, y, IMouseMod(), 3.f);
  EXPECT_NEAR(Value(kNode2Q), 1.5 * 1.1, 1e-9);
  EXPECT_EQ(Selected(), 1);
  g->OnMouseWheel(x, y, IMouseMod(), -0.2f);
  EXPECT_NEAR(Value(kNode2Q), 1.5, 1e-9);
  EXPECT_EQ(Calls(), (Strings{B(kNode2Q), S(kNode2Q), E(kNode2Q), B(kNode2Q), S(kNode2Q), E(kNode2Q)}));
  // Over the open box (and no node) the boxed node's Q, pinned at its top.
  Click(x, y, IMouseMod(false, true));
  Set(kNode2Q, 8.0);
  Selected() = 0;
  Clear();
  const IRECT box = display->ReadoutBoxRect();
  g->OnMouseWheel(box.R - 3.f, box.B - 3.f, IMouseMod(), 1.f);
  EXPECT_DOUBLE_EQ(Value(kNode2Q), 8.0);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(Calls(), (Strings{B(kNode2Q), S(kNode2Q), E(kNode2Q)}));
}

TEST_F(SmootherDisplayMouseTest, DoubleClickResetsPlaceAndQButKeepsOnAndDepth) {
  float x = 0, y = 0;
  Centre(5, x, y);
  // The first click of the double click only selects; the second resets.
  Click(x, y, Left());
  g->OnMouseDblClick(x, y, Left());
  Release(x, y);
  EXPECT_EQ(Selected(), 5);
  EXPECT_EQ(Calls(), (Strings{B(kNode6Freq), S(kNode6Freq), E(kNode6Freq), B(kNode6Threshold), S(kNode6Threshold),
                              E(kNode6Threshold), B(kNode6Q), S(kNode6Q), E(kNode6Q)}));
  for (int p : {kNode6Freq, kNode6Threshold, kNode6Q})
    EXPECT_NEAR(Value(p), P(p).GetDefault(), 1e-9) << p;
  EXPECT_DOUBLE_EQ(Value(kNode6On), 1.0);
  EXPECT_DOUBLE_EQ(Value(kNode6Depth), 100.0);
  // Off every node, nothing.
  Clear();
  Click(40.f, 350.f, Left());
  g->OnMouseDblClick(40.f, 350.f, Left());
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace elv_ui_test
