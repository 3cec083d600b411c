// The WIDTH and LIMITER knobs and value captions in the open editor, dragged and typed into
// with X events, as host gestures; a linked THRESHOLD drag takes CEILING along.
#include <X11/keysym.h>

#include <algorithm>

#include "tests/ui/PanelsEditorHarness.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/panels/LimiterPanel.h"
#include "ui/panels/LinkLockControl.h"
#include "ui/panels/WidthPanel.h"

namespace elv_panels_test {
namespace {

using quistleden::controls::RingKnobControl;

class PanelKnobsEditorTest : public PanelsEditorTest {
 protected:
  RingKnobControl* KnobOf(int param) { return ControlOf<RingKnobControl>(param); }
  // A vertical drag with the left button held, in X events.
  void Drag(const IRECT& r, float dy) {
    const int x = Px(r.MW()), y = Px(r.MH());
    host.Motion(Win(), x, y);
    host.Button(Win(), x, y, 1, true);
    for (int k = 1; k <= 4; ++k)
      host.Motion(Win(), x, y + static_cast<int>(std::lround(dy * k / 4.f)), Button1Mask);
    host.Button(Win(), x, y + static_cast<int>(dy), 1, false, Button1Mask);
    Pump();
  }
  double Value(int param) { return plugin.GetParam(param)->Value(); }
  int Count(const std::string& entry) {
    return static_cast<int>(std::count(gestures.entries.begin(), gestures.entries.end(), entry));
  }
};

TEST_F(PanelKnobsEditorTest, KnobsSitAtTheirPlaces) {
  ASSERT_NE(KnobOf(kWidth), nullptr);
  EXPECT_EQ(KnobOf(kWidth)->GetRECT(), width_panel::kKnobRect);
  EXPECT_EQ(KnobOf(kLimiterThreshold)->GetRECT(), IRECT(589, 424, 649, 484));
  EXPECT_EQ(KnobOf(kLimiterCeiling)->GetRECT(), IRECT(687, 424, 747, 484));
  SavePng("panels-width-limiter.png");
}

TEST_F(PanelKnobsEditorTest, DraggingTheWidthKnobIsOneGesture) {
  const double before = KnobOf(kWidth)->GetValue();
  gestures.entries.clear();
  Drag(width_panel::kKnobRect, -40.f);
  EXPECT_GT(KnobOf(kWidth)->GetValue(), before);
  EXPECT_NEAR(plugin.GetParam(kWidth)->GetNormalized(), KnobOf(kWidth)->GetValue(), 1e-9);
  const std::string id = std::to_string(kWidth);
  EXPECT_EQ(Count("B" + id), 1);
  EXPECT_EQ(Count("E" + id), 1);
  // The number of perform calls in a drag is left open; only one begin before them and one end
  // after them are fixed.
  EXPECT_GE(Count("P" + id), 1);
  EXPECT_EQ(gestures.entries.front(), "B" + id);
  EXPECT_EQ(gestures.entries.back(), "E" + id);
}

TEST_F(PanelKnobsEditorTest, TypingIntoTheCeilingCaptionSetsTheValue) {
  // The caption under CEILING: name at y 490 to 506, caption at 508 to 522.
  Click(717.f, 515.f);
  ASSERT_TRUE(G().IsInPlatformTextEntry());
  // Cleared once the entry is open, so the counts below cover only the typing and the commit.
  gestures.entries.clear();
  Type("-4.5");
  Key(XK_Return);
  EXPECT_NEAR(Value(kLimiterCeiling), -4.5, 1e-6);
  const std::string id = std::to_string(kLimiterCeiling);
  EXPECT_EQ(Count("B" + id), 1);
  EXPECT_EQ(Count("E" + id), 1);
}

TEST_F(PanelKnobsEditorTest, ALinkedThresholdDragTakesTheCeilingAlong) {
  auto* lock = Find<quistleden::controls::limiter_panel::LinkLockControl>();
  // Clicking a closed padlock would open it, so the click depends on the current state.
  if (!lock->IsLinked())
    Click(lock->GetRECT().MW(), lock->GetRECT().MH());
  ASSERT_GE(Value(kLimiterLink), 0.5);
  const double threshold = Value(kLimiterThreshold);
  const double ceiling = Value(kLimiterCeiling);
  Drag(KnobOf(kLimiterThreshold)->GetRECT(), 30.f);  // down: lower threshold
  const double moved = Value(kLimiterThreshold) - threshold;
  // Without a real move, the comparison below would pass with both differences at zero.
  ASSERT_LT(moved, -0.1);
  EXPECT_NEAR(Value(kLimiterCeiling) - ceiling, moved, 0.05);
  // The ceiling knob shows the moved value.
  EXPECT_NEAR(KnobOf(kLimiterCeiling)->GetValue(), plugin.GetParam(kLimiterCeiling)->GetNormalized(), 1e-9);

  Click(lock->GetRECT().MW(), lock->GetRECT().MH());  // unlink
  const double ceilingNow = Value(kLimiterCeiling);
  Drag(KnobOf(kLimiterThreshold)->GetRECT(), 20.f);
  EXPECT_DOUBLE_EQ(Value(kLimiterCeiling), ceilingNow);
}

TEST_F(PanelKnobsEditorTest, TruePeakHoldsHiQualityAndShowsTheHeldLabel) {
  auto* hiQuality = dynamic_cast<quistleden::controls::PillToggleControl*>(
      G().GetControlWithTag(elvarossine::ui::kTagHiQualityPill));
  ASSERT_NE(hiQuality, nullptr);
  IControl* held = G().GetControlWithTag(elvarossine::ui::kTagHeldByTruePeak);
  ASSERT_NE(held, nullptr);
  const IRECT tp = quistleden::controls::limiter_panel::kTruePeakPillRect;
  if (Value(kLimiterTruePeak) < 0.5)
    Click(tp.MW(), tp.MH());
  ASSERT_GE(Value(kLimiterTruePeak), 0.5);
  EXPECT_TRUE(hiQuality->CurrentLook().locked);
  EXPECT_FALSE(held->IsHidden());
  SavePng("limiter-true-peak.png");
  // Read after TRUE PEAK is on, so the comparison isolates the effect of the press.
  const double hq = Value(kLimiterHiQuality);
  Click(hiQuality->GetRECT().MW(), hiQuality->GetRECT().MH());
  EXPECT_DOUBLE_EQ(Value(kLimiterHiQuality), hq);  // a locked pill ignores the press
}

}  // namespace
}  // namespace elv_panels_test
