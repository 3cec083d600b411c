// The pill toggle driven by the mouse: what it shows, what a press sends, the lock and the
// inverted header look.
#include <gtest/gtest.h>

#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/PillToggleControl.h"

namespace elv_ui_test {
namespace {

using quistleden::controls::PillToggleControl;

// Checks the pill toggle's look and its response to presses without a window, using one shared
// rectangle, text style and accent. The look is derived from the value, the lock hook and the
// inversion flag, while presses go through an attached pill to its parameter and are recorded as
// edit calls by the handler. Most tests assert the starting value first, because a toggle's result
// depends on it.
const IRECT kPillRect(746, 47, 852, 77);
const IText kPillText(11.5f, IColor(255, 250, 250, 250), "Roboto-Regular");
const IColor kAccent(255, 21, 232, 121);

class PillToggleControlTest : public HeadlessEditorTest {
 protected:
  // The pill is handed over as a unique_ptr, and the plain pointer returned is only for inspecting
  // it.
  PillToggleControl* AddPill(int param, bool inverted, const char* off = "OFF", const char* on = "ON") {
    return Attach(std::make_unique<PillToggleControl>(kPillRect, param, off, on, kPillText, 1.f, kAccent, inverted));
  }
  void Click() { Press(kPillRect.MW(), kPillRect.MH()); }
};

// A lock or a value above 0.5 selects the "ON" label, and inversion flips only the lighting.
// Locked at 0.0 without inversion thus gives "ON" and lit, while locked at 1.0 with inversion
// gives "ON" and unlit.
TEST_F(PillToggleControlTest, LookFollowsLockValueAndInversion) {
  struct Case {
    bool locked;
    double value;
    bool inverted;
    const char* label;
    bool lit;
  } cases[] = {
      {false, 0.0, false, "OFF", false}, {false, 0.5, false, "OFF", false}, {false, 1.0, false, "ON", true},
      {false, 0.0, true, "OFF", true},   {false, 1.0, true, "ON", false},   {true, 0.0, false, "ON", true},
      {true, 1.0, true, "ON", false},
  };
  for (const Case& c : cases) {
    // With no parameter bound, the look depends only on the value, hook and flag set here.
    PillToggleControl pill(kPillRect, iplug::kNoParameter, "OFF", "ON", kPillText, 1.f, kAccent, c.inverted);
    if (c.locked)
      pill.mLockHook = [] { return true; };
    pill.SetValue(c.value);
    const auto look = pill.CurrentLook();
    EXPECT_EQ(look.label, c.label) << c.locked << c.value << c.inverted;
    EXPECT_EQ(look.lit, c.lit) << c.locked << c.value << c.inverted;
    EXPECT_EQ(look.locked, c.locked);
  }
}

TEST_F(PillToggleControlTest, APressFlipsTheParameterInOneGesture) {
  PillToggleControl* pill = AddPill(kLimiterTruePeak, false);
  ASSERT_EQ(Value(kLimiterTruePeak), 0.0);
  Click();
  EXPECT_EQ(Value(kLimiterTruePeak), 1.0);
  EXPECT_EQ(pill->GetValue(), 1.0);
  EXPECT_EQ(EditCalls(handler, kLimiterTruePeak), (std::vector<std::string>{"begin", "perform", "end"}));
  // Any button toggles.
  Press(kPillRect.MW(), kPillRect.MH(), IMouseMod(false, true));
  EXPECT_EQ(Value(kLimiterTruePeak), 0.0);
}

TEST_F(PillToggleControlTest, AValueOfExactlyOneHalfIsOffAndAPressTurnsItOn) {
  PillToggleControl* pill = AddPill(kLimiterTruePeak, false);
  // The press tells the two readings of one half apart: counted as off it goes to 1.0, counted as
  // on it would go to 0.0.
  pill->SetValue(0.5);
  EXPECT_FALSE(pill->CurrentLook().on);
  Click();
  EXPECT_EQ(pill->GetValue(), 1.0);
  EXPECT_EQ(Value(kLimiterTruePeak), 1.0);
}

TEST_F(PillToggleControlTest, ALockedPillIgnoresPressesUntilTheHookLetsGo) {
  PillToggleControl* pill = AddPill(kLimiterHiQuality, false, "HI-QUALITY", "HI-QUALITY");
  bool locked = true;
  // The hook captures the flag by reference, so changing the flag later unlocks the pill without
  // installing a new hook.
  pill->mLockHook = [&] { return locked; };
  Click();
  EXPECT_EQ(Value(kLimiterHiQuality), 0.0);
  // Only a perform call would change the value, so a begin or end on its own is tolerated here.
  for (const auto& call : EditCalls(handler, kLimiterHiQuality))
    EXPECT_NE(call, "perform");
  // The lock shows the pill as on although its parameter is still 0.0, and the look falls back to
  // off once the flag clears.
  EXPECT_TRUE(pill->CurrentLook().on);
  locked = false;
  EXPECT_FALSE(pill->CurrentLook().on);
  Click();
  EXPECT_EQ(Value(kLimiterHiQuality), 1.0);
}

TEST_F(PillToggleControlTest, TheHeaderPillIsLitWhileActive) {
  // Bypass at 0.0 means the plug-in is active, so the inverted pill is lit in its off state and
  // the off label reads "ACTIVE".
  PillToggleControl* pill = AddPill(kBypass, true, "ACTIVE", "BYPASSED");
  EXPECT_EQ(pill->CurrentLook().label, "ACTIVE");
  EXPECT_TRUE(pill->CurrentLook().lit);
  Click();
  EXPECT_EQ(Value(kBypass), 1.0);
  EXPECT_EQ(pill->CurrentLook().label, "BYPASSED");
  EXPECT_FALSE(pill->CurrentLook().lit);
}

TEST_F(PillToggleControlTest, ADoubleClickTogglesOnceInOneGesture) {
  struct Case {
    int param;
    bool locked;
    double before, after;
  } cases[] = {{kLimiterTruePeak, false, 0.0, 1.0}, {kLimiterTruePeak, false, 1.0, 0.0}, {kSmootherActive, false, 1.0, 0.0},
               {kLimiterHiQuality, true, 0.0, 0.0}, {kLimiterHiQuality, true, 1.0, 1.0}};
  for (const Case& c : cases) {
    g->RemoveAllControls();
    PillToggleControl* pill = AddPill(c.param, false);
    if (c.locked)
      pill->mLockHook = [] { return true; };
    SetFromHost(c.param, c.before);
    handler.calls.clear();
    DoubleClick(kPillRect.MW(), kPillRect.MH());
    EXPECT_EQ(Value(c.param), c.after) << c.param << " from " << c.before;
    const std::vector<std::string> once{"begin", "perform", "end"};
    EXPECT_EQ(EditCalls(handler, c.param), c.locked ? std::vector<std::string>{} : once) << c.param << " from " << c.before;
  }
}

}  // namespace
}  // namespace elv_ui_test
