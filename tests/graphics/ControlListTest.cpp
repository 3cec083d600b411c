// The graphics object's control list and input routing, without a window.
#include <gtest/gtest.h>

#include "framework/graphics/DoubleClickDetector.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ITextControl.h"
#include "framework/graphics/IVKnobControl.h"
#include "tests/graphics/FakeDelegate.h"

namespace elv_test {
namespace {

// Records what the framework calls on it.
class ProbeControl : public IControl {
 public:
  // The log is borrowed from the fixture, so one vector collects the calls of every probe in a
  // test in the order they happen.
  ProbeControl(const IRECT& r, int param, std::vector<std::string>* log) : IControl(r, param), mLog(log) {}
  void Draw(IGraphics&) override {}
  // Only the R flag changes the entry, so a press sent with IMouseMod(true) reads as "down".
  void OnMouseDown(float, float, const IMouseMod& m) override { mLog->push_back(m.R ? "down-right" : "down"); }
  void OnMouseUp(float, float, const IMouseMod&) override { mLog->push_back("up"); }
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod&) override {
    // The deltas are cut to whole numbers to keep the expected strings exact. A move from x 5 to x
    // 300 is logged as "drag 295,0".
    mLog->push_back("drag " + std::to_string(int(dX)) + "," + std::to_string(int(dY)));
    // Calling an empty std::function throws, and most probes leave onDrag unset.
    if (onDrag)
      onDrag();
  }
  void OnMouseDblClick(float, float, const IMouseMod&) override { mLog->push_back("dbl"); }
  void OnMouseOver(float x, float y, const IMouseMod& m) override {
    mLog->push_back("over");
    IControl::OnMouseOver(x, y, m);
  }
  void OnMouseOut() override {
    mLog->push_back("out");
    IControl::OnMouseOut();
  }
  // A null menu is a valid call and means that nothing was chosen, so it gets an entry of its own.
  void OnPopupMenuSelection(IPopupMenu* m, int) override { mLog->push_back(m ? "menu" : "menu-none"); }
  void OnTextEntryCompletion(const char* s, int) override { mLog->push_back(std::string("text ") + s); }
  std::function<void()> onDrag;

 private:
  std::vector<std::string>* mLog;
};

class ControlListTest : public ::testing::Test {
 protected:
  // Must stay above g: members are initialised in declaration order and g is built from the
  // delegate, which then also outlives it.
  FakeDelegate delegate;
  std::unique_ptr<IGraphics> g = MakeGraphics(delegate, 880, 628);
  std::vector<std::string> events;

  // The graphics object takes ownership, so the returned pointer is dead after
  // RemoveAllControls(). The downcast is sound because AttachControl is given a ProbeControl
  // created right here.
  ProbeControl* Probe(const IRECT& r, int param = kNoParameter, int tag = kNoTag, const char* group = "") {
    return static_cast<ProbeControl*>(g->AttachControl(std::make_unique<ProbeControl>(r, param, &events), tag, group));
  }
};

TEST_F(ControlListTest, FindsControlsByTagGroupAndParameter) {
  auto* a = Probe({0, 0, 10, 10}, 1, 7, "shade");
  auto* b = Probe({0, 0, 10, 10}, 1, kNoTag, "shade");
  auto* c = Probe({0, 0, 10, 10}, 2, 8);
  EXPECT_EQ(g->GetControlWithTag(7), a);
  EXPECT_EQ(g->GetControlWithTag(8), c);
  // b was attached with kNoTag, yet looking up kNoTag finds nothing: it marks the absence of a tag
  // and does not act as one.
  EXPECT_EQ(g->GetControlWithTag(kNoTag), nullptr);
  std::vector<IControl*> byParam, byGroup;
  g->ForControlWithParam(1, [&](IControl& x) { byParam.push_back(&x); });
  g->ForControlInGroup("shade", [&](IControl& x) { byGroup.push_back(&x); });
  // Both visits go in attach order, a before b, and c is left out because it has parameter 2 and
  // no group.
  EXPECT_EQ(byParam, (std::vector<IControl*>{static_cast<IControl*>(a), b}));
  EXPECT_EQ(byGroup, (std::vector<IControl*>{static_cast<IControl*>(a), b}));
  // Attaching reads the parameter's current value.
  EXPECT_DOUBLE_EQ(c->GetValue(), 0.25);
}

TEST_F(ControlListTest, TopmostVisibleEnabledControlTakesTheMouse) {
  auto* below = Probe({0, 0, 100, 100});
  auto* above = Probe({0, 0, 100, 100});
  EXPECT_EQ(g->GetMouseControl(50, 50), above);
  above->Hide(true);
  EXPECT_EQ(g->GetMouseControl(50, 50), below);
  // Each state is undone before the next is set, so every fallback to the lower control has a
  // single cause.
  above->Hide(false);
  above->SetDisabled(true);
  EXPECT_EQ(g->GetMouseControl(50, 50), below);
  above->SetDisabled(false);
  above->SetIgnoreMouse(true);
  EXPECT_EQ(g->GetMouseControl(50, 50), below);
  // Right and bottom edges are outside.
  EXPECT_EQ(g->GetMouseControl(100, 50), nullptr);
  // With a rectangle from 0 to 100, the coordinate 100 already misses both probes, while 50 hits.
  EXPECT_EQ(g->GetMouseControl(50, 100), nullptr);
}

TEST_F(ControlListTest, PressOnABoundControlIsOneGestureAroundItsValues) {
  auto* knob = g->AttachControl(std::make_unique<IVKnobControl>(IRECT(0, 0, 100, 100), 2));
  g->OnMouseDown(50, 50, IMouseMod(true));
  g->OnMouseMove(50, 40, IMouseMod(true));
  g->OnMouseMove(50, 30, IMouseMod(true));
  g->OnMouseUp(50, 30, IMouseMod(true));
  // Two moves give two sends, but the press and the release frame them with a single begin and
  // end.
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"B2", "S2", "S2", "E2"}));
  // 20 units up on a 100-unit knob at gearing 4 adds 0.05.
  EXPECT_NEAR(knob->GetValue(), 0.30, 1e-9);
  // The delegate stores what it is sent, so this shows that the host side holds the same value as
  // the knob.
  EXPECT_NEAR(delegate.mValues[2], 0.30, 1e-9);
}

TEST_F(ControlListTest, DoubleClickResetsToTheDefaultInsideAGesture) {
  auto* knob = g->AttachControl(std::make_unique<IVKnobControl>(IRECT(0, 0, 100, 100), 1));
  g->OnMouseDown(50, 50, IMouseMod(true));
  g->OnMouseUp(50, 50, IMouseMod(true));
  delegate.log.clear();
  g->OnMouseDblClick(50, 50, IMouseMod(true));
  g->OnMouseUp(50, 50, IMouseMod(true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5);
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"B1", "S1", "E1"}));
}

TEST_F(ControlListTest, ADoubleClickWhoseFirstClickWentElsewhereIsAPress) {
  Probe({0, 0, 10, 10});
  Probe({20, 0, 30, 10});
  struct Case {
    float firstX;  // where the first click went: the same control, another one, nothing
    const char* second;
  } cases[] = {{5.f, "dbl"}, {25.f, "down"}, {50.f, "down"}};
  for (const Case& c : cases) {
    g->OnMouseDown(c.firstX, 5, IMouseMod(true));
    g->OnMouseUp(c.firstX, 5, IMouseMod(true));
    events.clear();
    g->OnMouseDblClick(5, 5, IMouseMod(true));
    g->OnMouseUp(5, 5, IMouseMod(true));
    EXPECT_EQ(events, (std::vector<std::string>{c.second, "up"})) << c.firstX;
  }
}

TEST_F(ControlListTest, DragsGoToTheCapturingControlEvenOutsideIt) {
  Probe({0, 0, 10, 10});
  // The probe is only 10 units wide, so the move to x 300 can reach it through the capture alone.
  g->OnMouseDown(5, 5, IMouseMod(true));
  g->OnMouseMove(300, 5, IMouseMod(true));
  g->OnMouseUp(300, 5, IMouseMod(true));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "drag 295,0", "up"}));
}

TEST_F(ControlListTest, ResizeKeepsTheCaptureOfTheControlThatAskedForIt) {
  auto* grip = Probe({860, 610, 880, 628});
  // Each drag adds 0.25 to the scale, so the two moves below go from 1 to 1.25 to 1.5, and the
  // editor width becomes 880 * 1.5 = 1320. The resize runs inside the control's own drag handler,
  // which is when a lost capture would show.
  grip->onDrag = [&] { g->Resize(880, 628, g->GetDrawScale() + 0.25f, true); };
  g->OnMouseDown(870, 620, IMouseMod(true));
  g->OnMouseMove(880, 620, IMouseMod(true));
  EXPECT_EQ(g->GetMouseCapture(), grip);
  g->OnMouseMove(890, 620, IMouseMod(true));
  EXPECT_EQ(g->GetMouseCapture(), grip);
  EXPECT_FLOAT_EQ(g->GetDrawScale(), 1.5f);
  EXPECT_EQ(delegate.editorW, 1320);
}

TEST_F(ControlListTest, MouseOverAndOutFollowThePointerWhenEnabled) {
  Probe({0, 0, 10, 10});
  g->OnMouseMove(5, 5, IMouseMod());
  // Hover reporting is off until EnableMouseOver(true), so this first move leaves no entry.
  EXPECT_TRUE(events.empty());
  g->EnableMouseOver(true);
  g->OnMouseMove(5, 5, IMouseMod());
  g->OnMouseMove(6, 6, IMouseMod());
  g->OnMouseMove(50, 50, IMouseMod());
  g->OnMouseMove(5, 5, IMouseMod());
  g->OnMouseLeave();
  // Each move inside the probe repeats "over", hence two entries for (5, 5) and (6, 6). Moving to
  // (50, 50) gives the first "out" and leaving the window gives the second.
  EXPECT_EQ(events, (std::vector<std::string>{"over", "over", "out", "over", "out"}));
}

TEST_F(ControlListTest, RemovingAllControlsEndsTheGestureAndClosesTheMenuSilently) {
  auto* c = Probe({0, 0, 100, 100}, 3);
  g->OnMouseDown(50, 50, IMouseMod(true));
  ASSERT_EQ(delegate.log, (std::vector<std::string>{"B3"}));
  g->RemoveAllControls();
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"B3", "E3"}));
  EXPECT_EQ(g->NControls(), 0);
  EXPECT_EQ(g->GetMouseCapture(), nullptr);
  // The release of the interrupted press still arrives. It must not end the gesture again, so E3
  // is counted once.
  g->OnMouseUp(50, 50, IMouseMod(true));
  EXPECT_EQ(delegate.Count("E3"), 1);

  // An open menu, text entry or message box goes too, without calling anyone back.
  IPopupMenu menu;
  menu.AddItem("one");
  // The earlier probe was destroyed with the list, so c has to be pointed at a new one before it
  // is used again.
  c = Probe({0, 0, 100, 100});
  g->CreatePopupMenu(*c, menu, IRECT(0, 0, 100, 20));
  ASSERT_TRUE(g->IsPopupMenuOpen());
  bool boxAnswered = false;
  g->ShowMessageBox("queued", "Box", iplug::kMB_OK, [&](iplug::EMsgBoxResult) { boxAnswered = true; });
  // Clearing here means that any entry found below comes from the removal or from the press after
  // it.
  events.clear();
  g->RemoveAllControls();
  EXPECT_FALSE(g->HasOverlay());
  // This point lies inside the removed probe's rectangle, so a control left behind would log the
  // press.
  g->OnMouseDown(10, 30, IMouseMod(true));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(boxAnswered);
}

TEST_F(ControlListTest, OpeningAMenuFromAPressEndsThatPressGesture) {
  IPopupMenu menu;
  menu.AddItem("one");
  auto* c = Probe({0, 0, 100, 100}, 1);
  g->OnMouseDown(50, 50, IMouseMod(true));
  g->CreatePopupMenu(*c, menu, c->GetRECT());
  // Checked before the button is released, so the E1 can only come from opening the menu.
  EXPECT_EQ(delegate.log, (std::vector<std::string>{"B1", "E1"}));
  g->OnMouseUp(50, 50, IMouseMod(true));
  // The release belongs to the press that opened the menu and must not dismiss it.
  EXPECT_TRUE(g->IsPopupMenuOpen());
}

TEST_F(ControlListTest, HiddenControlsAreStillDirtySoTheirAreaIsRepainted) {
  auto* c = Probe({0, 0, 10, 10});
  // Starts from a clean control so that the dirty flag checked below can only come from Hide().
  c->SetClean();
  c->Hide(true);
  EXPECT_TRUE(c->IsDirty());
  EXPECT_TRUE(c->IsHidden());
}

TEST(DoubleClickDetectorTest, SameButtonWithinTimeAndDistance) {
  // Every case follows a press of button 1 at time 1000 and position (10, 10). The limits are
  // inclusive: 500 later and 4 away on both axes still counts, while 501 later, or 5 away on one
  // axis, does not.
  struct Case {
    int button2;
    uint32_t dt;
    int dx, dy;
    bool dbl;
  } cases[] = {
      {1, 100, 0, 0, true}, {1, 500, 4, -4, true}, {1, 501, 0, 0, false},
      {1, 100, 5, 0, false}, {1, 100, 0, 5, false}, {3, 100, 0, 0, false},
  };
  for (const Case& c : cases) {
    // A new detector for each case keeps the presses of one case from pairing with those of the
    // next.
    DoubleClickDetector d;
    EXPECT_FALSE(d.Press(1, 1000, 10, 10));
    EXPECT_EQ(d.Press(c.button2, 1000 + c.dt, 10 + c.dx, 10 + c.dy), c.dbl) << c.dt << " " << c.dx << " " << c.dy;
  }
  // A third quick press starts afresh rather than making another double click.
  DoubleClickDetector d;
  // The third press comes only 100 after the second, close enough to pair, but the second was
  // already used up by the double click.
  d.Press(1, 0, 0, 0);
  EXPECT_TRUE(d.Press(1, 100, 0, 0));
  EXPECT_FALSE(d.Press(1, 200, 0, 0));
}

}  // namespace
}  // namespace elv_test
