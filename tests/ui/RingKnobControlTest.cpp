// The ring knob driven by the mouse: vertical drags with the gearing, the wheel and the double
// click to the default, all as edit gestures of the host.
#include <gtest/gtest.h>

#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/RingKnobControl.h"

namespace elv_ui_test {
namespace {

using quistleden::controls::RingKnobControl;

const IRECT kKnobRect(28, 426, 88, 486);
const IColor kTrack(36, 250, 250, 250);

IVStyle KnobStyle() {
  return DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false).WithDrawFrame(false).WithDrawShadows(false).WithWidgetFrac(0.92f);
}

class RingKnobControlTest : public HeadlessEditorTest {
 protected:
  RingKnobControl* AddKnob(int param, float anchor = -135.f) {
    return Attach(std::make_unique<RingKnobControl>(kKnobRect, param, "", KnobStyle(), false, false, -135.f, 135.f, anchor,
                                                    EDirection::Vertical, 4.0, 2.f, kTrack));
  }
  void Drag(float dy) {
    const float x = kKnobRect.MW(), y = kKnobRect.MH();
    g->OnMouseDown(x, y, IMouseMod(true));
    g->OnMouseMove(x, y + 0.5f * dy, IMouseMod(true));
    g->OnMouseMove(x, y + dy, IMouseMod(true));
    g->OnMouseUp(x, y + dy, IMouseMod(true));
  }
};

TEST_F(RingKnobControlTest, DraggingUpRaisesTheValueByTheGearing) {
  RingKnobControl* knob = AddKnob(kSmootherDepth);
  SetFromHost(kSmootherDepth, 50.0);
  // Height 60 times gearing 4: 240 units of travel for the whole range, so 24 units is a tenth.
  Drag(-24.f);
  EXPECT_NEAR(knob->GetValue(), 0.6, 1e-9);
  EXPECT_NEAR(Value(kSmootherDepth), 60.0, 1e-9);
  // One gesture around all the moves.
  const auto calls = EditCalls(handler, kSmootherDepth);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "begin");
  EXPECT_EQ(calls.back(), "end");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "begin"), 1);
  // Far beyond the end stops at the end.
  Drag(1000.f);
  EXPECT_EQ(Value(kSmootherDepth), 0.0);
}

TEST_F(RingKnobControlTest, WheelStepsAndDoubleClickReturnsToTheDefault) {
  RingKnobControl* knob = AddKnob(kLimiterCeiling);
  SetFromHost(kLimiterCeiling, -15.0);
  const double before = knob->GetValue();
  g->OnMouseWheel(kKnobRect.MW(), kKnobRect.MH(), IMouseMod(), 1.f);
  EXPECT_NEAR(knob->GetValue() - before, 0.01, 1e-6);
  DoubleClick(kKnobRect.MW(), kKnobRect.MH());
  EXPECT_DOUBLE_EQ(Value(kLimiterCeiling), -2.0);
}

}  // namespace
}  // namespace elv_ui_test
