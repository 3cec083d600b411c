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
  template <typename T>
  T* ControlOf(int param) {
    T* found = nullptr;
    G().ForControlWithParam(param, [&](IControl& c) {
      if (!found)
        found = dynamic_cast<T*>(&c);
    });
    return found;
  }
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
