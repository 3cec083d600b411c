// Double clicks and presses that change nothing, in the open editor with real X events, as the
// host's edit calls record them: switches and segments take a double click as one click, knobs,
// node handles and captions keep their own double click, a locked switch takes nothing, and no
// press leaves an empty begin/end pair behind.
#include <X11/keysym.h>

#include <algorithm>

#include "tests/ui/PanelsEditorHarness.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/controls/TypedCaptionControl.h"
#include "ui/panels/LinkLockControl.h"
#include "ui/panels/ModeSwitchControl.h"
#include "ui/panels/SmootherDisplayControl.h"

namespace elv_panels_test {
namespace {

using Strings = std::vector<std::string>;

Strings OneGesture(int param) {
  const std::string id = std::to_string(param);
  return {"B" + id, "P" + id, "E" + id};
}

class DoubleClickEditorTest : public PanelsEditorTest {
 protected:
  void DoubleClick(float x, float y, unsigned button = 1) {
    host.DoubleClick(Win(), Px(x), Px(y), button);
    Pump();
  }
  void RightClick(float x, float y) {
    host.Motion(Win(), Px(x), Px(y));
    host.Button(Win(), Px(x), Px(y), 3, true);
    host.Button(Win(), Px(x), Px(y), 3, false, Button3Mask);
    Pump();
  }
  double Value(int param) { return plugin.GetParam(param)->Value(); }
  void SetFromHost(int param, double value) {
    Steinberg::Vst::IEditController* controller = &plugin;
    controller->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(param),
                                   plugin.GetParam(param)->ToNormalized(value));
    Pump();
  }
};

TEST_F(DoubleClickEditorTest, ADoubleClickOnASegmentSelectsItInOneGesture) {
  auto* modeSwitch = Find<width_panel::ModeSwitchControl>();
  ASSERT_NE(modeSwitch, nullptr);
  struct Case {
    double from;
    int segment;
  } cases[] = {{1.0, 2}, {2.0, 0}, {0.0, 1}, {0.0, 2}};
  for (const Case& c : cases) {
    SetFromHost(kWidthMode, c.from);
    gestures.entries.clear();
    const IRECT r = modeSwitch->SegmentRect(c.segment);
    DoubleClick(r.MW(), r.MH());
    EXPECT_DOUBLE_EQ(Value(kWidthMode), c.segment) << c.from << " -> " << c.segment;
    EXPECT_EQ(modeSwitch->SelectedSegment(), c.segment);
    EXPECT_EQ(gestures.For(kWidthMode), OneGesture(kWidthMode)) << c.from << " -> " << c.segment;
  }
}

TEST_F(DoubleClickEditorTest, ADoubleClickOnASwitchTogglesItOnce) {
  struct Case {
    int param;
    bool pill;  // else the padlock
  } cases[] = {{kWidthActive, true}, {kLimiterTruePeak, true}, {kBypass, true}, {kLimiterLink, false}};
  for (const Case& c : cases) {
    IControl* control = c.pill ? static_cast<IControl*>(ControlOf<quistleden::controls::PillToggleControl>(c.param))
                               : ControlOf<quistleden::controls::limiter_panel::LinkLockControl>(c.param);
    ASSERT_NE(control, nullptr) << c.param;
    const double before = Value(c.param);
    gestures.entries.clear();
    DoubleClick(control->GetRECT().MW(), control->GetRECT().MH());
    EXPECT_DOUBLE_EQ(Value(c.param), before >= 0.5 ? 0.0 : 1.0) << c.param;
    EXPECT_EQ(gestures.For(c.param), OneGesture(c.param)) << c.param;
    // The same again from the other state.
    gestures.entries.clear();
    DoubleClick(control->GetRECT().MW(), control->GetRECT().MH());
    EXPECT_DOUBLE_EQ(Value(c.param), before) << c.param;
    EXPECT_EQ(gestures.For(c.param), OneGesture(c.param)) << c.param;
  }
}

TEST_F(DoubleClickEditorTest, KnobsAndNodeHandlesStillResetOnADoubleClick) {
  auto* knob = ControlOf<quistleden::controls::RingKnobControl>(kWidth);
  ASSERT_NE(knob, nullptr);
  SetFromHost(kWidth, 150.0);
  ASSERT_NE(Value(kWidth), plugin.GetParam(kWidth)->GetDefault());
  gestures.entries.clear();
  DoubleClick(knob->GetRECT().MW(), knob->GetRECT().MH());
  EXPECT_DOUBLE_EQ(Value(kWidth), plugin.GetParam(kWidth)->GetDefault());
  EXPECT_EQ(gestures.For(kWidth), OneGesture(kWidth));

  // The handle's first click selects the node and sends nothing; the second resets it.
  auto* display = Find<smoother_panel::SmootherDisplayControl>();
  ASSERT_NE(display, nullptr);
  SetFromHost(kNode3Freq, 700.0);
  SetFromHost(kNode3Q, 3.0);
  float x = 0.f, y = 0.f;
  display->NodeCentre(2, x, y);
  gestures.entries.clear();
  DoubleClick(x, y);
  EXPECT_EQ(*plugin.GetSelectedNodeRef(), 2);
  EXPECT_DOUBLE_EQ(Value(kNode3Freq), plugin.GetParam(kNode3Freq)->GetDefault());
  EXPECT_DOUBLE_EQ(Value(kNode3Q), plugin.GetParam(kNode3Q)->GetDefault());
  Strings expected;
  for (int p : {kNode3Freq, kNode3Threshold, kNode3Q})
    for (const std::string& e : OneGesture(p))
      expected.push_back(e);
  EXPECT_EQ(gestures.entries, expected);
}

TEST_F(DoubleClickEditorTest, ALockedSwitchTakesNoPressAndTellsTheHostNothing) {
  auto* hiQuality = ControlOf<quistleden::controls::PillToggleControl>(kLimiterHiQuality);
  ASSERT_NE(hiQuality, nullptr);
  ASSERT_DOUBLE_EQ(Value(kLimiterHiQuality), 0.0);
  SetFromHost(kLimiterTruePeak, 1.0);
  ASSERT_TRUE(hiQuality->CurrentLook().locked);
  gestures.entries.clear();
  const IRECT r = hiQuality->GetRECT();
  Click(r.MW(), r.MH());
  DoubleClick(r.MW(), r.MH());
  RightClick(r.MW(), r.MH());
  EXPECT_TRUE(gestures.For(kLimiterHiQuality).empty());
  EXPECT_DOUBLE_EQ(Value(kLimiterHiQuality), 0.0);
  // Once TRUE PEAK lets go, HI-QUALITY is what it was before the presses.
  SetFromHost(kLimiterTruePeak, 0.0);
  EXPECT_FALSE(hiQuality->CurrentLook().on);
}

TEST_F(DoubleClickEditorTest, PressesThatChangeNothingSendNoGesture) {
  auto* caption = ControlOf<quistleden::controls::typed_value::TypedCaptionControl>(kLimiterCeiling);
  ASSERT_NE(caption, nullptr);
  const IRECT c = caption->GetRECT();
  gestures.entries.clear();
  // A right click opens nothing; a left click opens the entry; Escape closes it.
  RightClick(c.MW(), c.MH());
  EXPECT_FALSE(G().HasOverlay());
  Click(c.MW(), c.MH());
  EXPECT_EQ(G().GetControlInTextEntry(), caption);
  Key(XK_Escape);
  EXPECT_FALSE(G().HasOverlay());
  DoubleClick(c.MW(), c.MH());
  EXPECT_EQ(G().GetControlInTextEntry(), caption);
  Key(XK_Escape);
  // A press on a knob that is let go without moving, and on a node handle.
  auto* knob = ControlOf<quistleden::controls::RingKnobControl>(kLimiterThreshold);
  ASSERT_NE(knob, nullptr);
  Click(knob->GetRECT().MW(), knob->GetRECT().MH());
  auto* display = Find<smoother_panel::SmootherDisplayControl>();
  float x = 0.f, y = 0.f;
  display->NodeCentre(4, x, y);
  Click(x, y);
  EXPECT_EQ(*plugin.GetSelectedNodeRef(), 4);
  EXPECT_TRUE(gestures.entries.empty()) << gestures.entries.front();

  // A typed value is still one whole gesture.
  Click(c.MW(), c.MH());
  Type("-3");
  Key(XK_Return);
  EXPECT_EQ(gestures.For(kLimiterCeiling), OneGesture(kLimiterCeiling));
}

}  // namespace
}  // namespace elv_panels_test
