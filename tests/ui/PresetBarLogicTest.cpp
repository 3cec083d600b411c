// The preset bar's geometry and behaviour with hooks of the test's own: parts, hit zones,
// stepping with wrap-around, the menu's rows, the two-step delete and the "Save as" name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/PresetBarControl.h"
#include "ui/PresetBarHooks.h"

namespace {

using namespace quistleden::controls;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IPopupMenu;
using iplug::igraphics::IRECT;

// A preset store the hooks work on: factory and user names, the current one and what was done.
struct FakePresets {
  std::vector<std::string> factory{"Live vocals", "Mixbus, smooth top end"};
  std::vector<std::string> user;
  std::string current;
  bool currentFactory = false;
  bool modified = false;
  std::vector<std::string> log;

  // The lambdas hold this, so the store must outlive the bar and stay where it is. They read the
  // fields at call time, which lets a test change p after MakeBar and have the bar see it.
  PresetBarCallbacks Hooks(bool withFactory = true) {
    PresetBarCallbacks h;
    h.userPresetNames = [this] { return user; };
    h.currentPresetName = [this] { return current; };
    // Loading moves current as a real store would, so a second step starts from the preset just
    // loaded. Saving and deleting only write to the log: after a delete the name is still listed
    // and still current.
    h.loadUserPreset = [this](const std::string& n) {
      log.push_back("user:" + n);
      current = n;
      currentFactory = false;
    };
    h.savePreset = [this](const std::string& n) { log.push_back("save:" + n); };
    h.deletePreset = [this](const std::string& n) { log.push_back("delete:" + n); };
    h.isModified = [this] { return modified; };
    // Without this branch both factory hooks stay empty functions, which is a different case from
    // a factory list with no names in it.
    if (withFactory) {
      h.factoryPresetNames = [this] { return factory; };
      h.loadFactoryPreset = [this](const std::string& n) {
        log.push_back("factory:" + n);
        current = n;
        currentFactory = true;
      };
    }
    h.isCurrentFactory = [this] { return currentFactory; };
    return h;
  }
};

constexpr IRECT kBar(0, 0, 880, 32);

// An empty onSettings is what leaves the settings part out. The style is the default one, not the
// editor's, which has its own test at the end.
PresetBarControl MakeBar(FakePresets& p, bool settings = true, bool withFactory = true, IRECT rect = kBar) {
  PresetBarControl::SettingsFunc onSettings;
  if (settings)
    onSettings = [](const IRECT&) {};
  return PresetBarControl(rect, PresetBarStyle{}, p.Hooks(withFactory), onSettings);
}

// Moves to the middle of the part before pressing, as a real mouse would. Tests that must rule out
// the effect of the move call OnMouseDown on its own.
void Press(PresetBarControl& bar, const IRECT& part) {
  bar.OnMouseOver(part.MW(), part.MH(), IMouseMod());
  bar.OnMouseDown(part.MW(), part.MH(), IMouseMod(true));
}

TEST(PresetBarLayoutTest, TheEditorsBarGivesTheDocumentedParts) {
  FakePresets p;
  const PresetBarControl bar = MakeBar(p);
  const auto parts = bar.LayoutParts();
  // Left and right edges in part order. The name field is 252.75 - 42.75 = 210 wide and touches
  // the arrows on both sides; the button group starts 10.24 further on, half a part height.
  const float want[][2] = {{22.27f, 42.75f},   {42.75f, 252.75f},  {252.75f, 273.23f}, {283.47f, 353.10f},
                           {356.37f, 426.01f}, {429.28f, 498.92f}, {837.05f, 857.53f}};
  for (int i = 0; i < PresetBarControl::kNumParts; ++i) {
    // The table is rounded to hundredths, so an edge may be off by 0.005 before any float error.
    EXPECT_NEAR(parts[i].L, want[i][0], 0.006f) << i;
    EXPECT_NEAR(parts[i].R, want[i][1], 0.006f) << i;
    EXPECT_NEAR(parts[i].T, 5.76f, 1e-4f) << i;
    EXPECT_NEAR(parts[i].B, 26.24f, 1e-4f) << i;
  }
  EXPECT_NEAR(parts[PresetBarControl::kPartName].W(), 210.f, 1e-3f);
}

TEST(PresetBarLayoutTest, NarrowBarsShrinkTheNameFieldFirstButNeverBelowOnePartHeight) {
  FakePresets p;
  // Without a settings button the right margin is the limit: the layout's bar keeps 210.
  const PresetBarControl noSettings = MakeBar(p, false);
  // The array keeps its length without a settings button; the part is there but empty, so indices
  // stay valid.
  EXPECT_TRUE(noSettings.LayoutParts()[PresetBarControl::kPartSettings].Empty());
  EXPECT_NEAR(noSettings.LayoutParts()[PresetBarControl::kPartName].W(), 210.f, 1e-3f);

  // With the widths of the first test the last button would end at 498.92, but the limit here is
  // 500 - 28 = 472, so the name field has to give up about 27.
  const PresetBarControl narrow = MakeBar(p, false, true, IRECT(0, 0, 500, 32));
  const auto parts = narrow.LayoutParts();
  // The buttons end at the right margin exactly.
  EXPECT_NEAR(parts[PresetBarControl::kPartDelete].R, 500.f - 28.f, 1e-3f);
  EXPECT_LT(parts[PresetBarControl::kPartName].W(), 210.f);

  // The minimum is one part height, 26.24 - 5.76 = 20.48, and it wins over the right margin: even
  // with so small a name field the buttons of the first test would reach 309.40, far beyond 200 -
  // 28 = 172.
  const PresetBarControl tiny = MakeBar(p, false, true, IRECT(0, 0, 200, 32));
  EXPECT_NEAR(tiny.LayoutParts()[PresetBarControl::kPartName].W(), 20.48f, 1e-3f);
}

TEST(PresetBarLayoutTest, HitZonesFollowTheParts) {
  FakePresets p;
  const PresetBarControl bar = MakeBar(p);
  const auto parts = bar.LayoutParts();
  // Zones run in the order of the parts but one higher, so a part added or moved in one enum needs
  // the same change in the other.
  for (int i = 0; i < PresetBarControl::kNumParts; ++i)
    EXPECT_EQ(bar.HitTest(parts[i].MW(), parts[i].MH()), static_cast<PresetBarZone>(i + 1)) << i;
  EXPECT_EQ(bar.HitTest(parts[0].L - 1.f, 16.f), kZoneNone);
  EXPECT_EQ(bar.HitTest(100.f, 3.f), kZoneNone);                // above the parts
  // The name field and the next arrow share the edge at 252.75. With the right edge exclusive,
  // such a point belongs to exactly one part.
  EXPECT_EQ(bar.HitTest(parts[1].R, 16.f), kZoneNext);          // right edges are exclusive
  // 600 lies in the free stretch between the last button (498.92) and the settings button
  // (837.05).
  EXPECT_EQ(bar.HitTest(600.f, 16.f), kZoneNone);
  const PresetBarControl noSettings = MakeBar(p, false);
  // The point comes from the bar that has the button; on the bar without it the same spot must hit
  // nothing.
  EXPECT_EQ(noSettings.HitTest(parts[6].MW(), parts[6].MH()), kZoneNone);
}

TEST(PresetBarStepTest, StepsWrapAroundAndStartFromTheEndsWithoutACurrentPreset) {
  // The rows form one ring, factory names first and then user names. With no current preset, or
  // one that is not listed, +1 takes the first row and -1 the last. With two rows both directions
  // from the second lead to the first, as in the two Mixbus cases.
  struct Case {
    std::vector<std::string> user;
    std::string current;
    bool currentFactory;
    int direction;
    std::string want;
  } cases[] = {
      {{}, "", false, +1, "factory:Live vocals"},
      {{"Mine", "Zed"}, "", false, -1, "user:Zed"},
      {{}, "", false, -1, "factory:Mixbus, smooth top end"},
      {{}, "Mixbus, smooth top end", true, +1, "factory:Live vocals"},
      {{}, "Mixbus, smooth top end", true, -1, "factory:Live vocals"},
      // A user preset named like a factory one is a row of its own: the last row here.
      {{"Live vocals"}, "Live vocals", false, +1, "factory:Live vocals"},
      {{"Live vocals"}, "Live vocals", false, -1, "factory:Mixbus, smooth top end"},
      {{"Live vocals"}, "Live vocals", true, +1, "factory:Mixbus, smooth top end"},
      {{"A", "B"}, "not listed", false, +1, "factory:Live vocals"},
  };
  for (const Case& c : cases) {
    // A fresh store for each case, since a step changes the current preset.
    FakePresets p;
    p.user = c.user;
    p.current = c.current;
    p.currentFactory = c.currentFactory;
    PresetBarControl bar = MakeBar(p);
    bar.Step(c.direction);
    // Exactly one load per step; the assert also keeps log[0] from being read when nothing was
    // loaded.
    ASSERT_EQ(p.log.size(), 1u) << c.current << " " << c.direction;
    EXPECT_EQ(p.log[0], c.want) << c.current << " " << c.direction;
  }
}

TEST(PresetBarStepTest, QuickSecondPressesOnTheArrowsStepAgainButNeverDelete) {
  FakePresets p;
  p.user = {"Mine"};
  p.current = "Mine";
  PresetBarControl bar = MakeBar(p);
  const auto parts = bar.LayoutParts();
  Press(bar, parts[PresetBarControl::kPartDelete]);
  // The press before has armed the delete, but the second press of a double click does not count
  // as the confirming one.
  bar.OnMouseDblClick(parts[PresetBarControl::kPartDelete].MW(), 16.f, IMouseMod(true));
  EXPECT_TRUE(p.log.empty());
  // "Mine" is the last of three rows, so the press wraps to "Live vocals" and the double click
  // goes on from there to the second factory preset.
  bar.OnMouseDown(parts[PresetBarControl::kPartNext].MW(), 16.f, IMouseMod(true));
  bar.OnMouseDblClick(parts[PresetBarControl::kPartNext].MW(), 16.f, IMouseMod(true));
  EXPECT_EQ(p.log, (std::vector<std::string>{"factory:Live vocals", "factory:Mixbus, smooth top end"}));
}

TEST(PresetBarStepTest, WithNoPresetsAtAllNothingLoads) {
  FakePresets p;
  // The hooks are all set here; it is their lists that are empty.
  p.factory.clear();
  PresetBarControl bar = MakeBar(p);
  Press(bar, bar.LayoutParts()[PresetBarControl::kPartNext]);
  Press(bar, bar.LayoutParts()[PresetBarControl::kPartName]);
  EXPECT_TRUE(p.log.empty());
  EXPECT_EQ(bar.Menu().NItems(), 0);
}

TEST(PresetBarMenuTest, FactoryPresetsSitInASubmenuAndOnlyTheCurrentRowIsChecked) {
  FakePresets p;
  p.user = {"Live vocals", "Mine"};
  p.current = "Live vocals";
  PresetBarControl bar = MakeBar(p);
  bar.ShowPresetMenu();  // no editor: the menu is built but not shown
  IPopupMenu& menu = bar.Menu();
  // The submenu row, the separator and two user rows.
  ASSERT_EQ(menu.NItems(), 4);
  EXPECT_STREQ(menu.GetItemText(0), "Factory presets");
  IPopupMenu* factory = menu.GetItem(0)->GetSubmenu();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->NItems(), 2);
  // currentFactory is false, so the tick goes to the user row of that name.
  EXPECT_FALSE(factory->GetItem(0)->GetChecked());  // same name, but a factory row
  EXPECT_TRUE(menu.GetItem(1)->GetIsSeparator());
  EXPECT_STREQ(menu.GetItemText(2), "Live vocals");
  EXPECT_TRUE(menu.GetItem(2)->GetChecked());
  EXPECT_FALSE(menu.GetItem(3)->GetChecked());
  // Tags count on through both levels: two factory presets, then user index 1, gives 3. It equals
  // the row index only because the submenu row and the separator also take up two places.
  EXPECT_EQ(menu.GetItem(3)->GetTag(), 3);

  // The tag alone decides, wherever the row sits; a stale or foreign tag does nothing.
  factory->SetChosenItemIdx(1);
  // A choice in the submenu arrives with the submenu itself, so index 1 is relative to that and
  // not to the top menu.
  bar.OnPopupMenuSelection(factory, 0);
  menu.SetChosenItemIdx(3);
  bar.OnPopupMenuSelection(&menu, 0);
  bar.OnPopupMenuSelection(nullptr, 0);
  IPopupMenu foreign;
  // Four presets use the tags 0 to 3, so 7 points past the end of the list.
  foreign.AddItem("x", -1)->SetTag(7);
  foreign.SetChosenItemIdx(0);
  bar.OnPopupMenuSelection(&foreign, 0);
  EXPECT_EQ(p.log, (std::vector<std::string>{"factory:Mixbus, smooth top end", "user:Mine"}));
}

TEST(PresetBarMenuTest, OnlyFactoryOrOnlyUserPresetsGiveOneLevel) {
  FakePresets p;
  PresetBarControl factoryOnly = MakeBar(p);
  factoryOnly.ShowPresetMenu();
  // Factory presets go into the submenu even when there are no user presets.
  EXPECT_EQ(factoryOnly.Menu().NItems(), 1);  // the submenu, no separator

  p.user = {"A", "B"};
  // The store still holds factory names, but without their hooks the bar cannot list them, so the
  // user rows start at index 0.
  PresetBarControl userOnly = MakeBar(p, true, false);
  userOnly.ShowPresetMenu();
  ASSERT_EQ(userOnly.Menu().NItems(), 2);
  EXPECT_EQ(userOnly.Menu().GetItem(0)->GetSubmenu(), nullptr);
  EXPECT_STREQ(userOnly.Menu().GetItemText(1), "B");
}

TEST(PresetBarDeleteTest, DeleteTakesTwoClicksOnTheSameButtonAndName) {
  FakePresets p;
  p.user = {"Mine", "Other"};
  p.current = "Mine";
  PresetBarControl bar = MakeBar(p);
  const auto parts = bar.LayoutParts();
  Press(bar, parts[PresetBarControl::kPartDelete]);
  EXPECT_EQ(bar.ArmedDeleteName(), "Mine");
  EXPECT_TRUE(p.log.empty());
  // This press also moves the mouse first, but within the same button, which leaves the delete
  // armed.
  Press(bar, parts[PresetBarControl::kPartDelete]);
  ASSERT_EQ(p.log, (std::vector<std::string>{"delete:Mine"}));
  EXPECT_TRUE(bar.ArmedDeleteName().empty());

  // Moving to "Save as" and back disarms: the next click only arms again.
  p.log.clear();
  Press(bar, parts[PresetBarControl::kPartDelete]);
  bar.OnMouseOver(parts[PresetBarControl::kPartSaveAs].MW(), 16.f, IMouseMod());
  EXPECT_TRUE(bar.ArmedDeleteName().empty());
  Press(bar, parts[PresetBarControl::kPartDelete]);
  EXPECT_TRUE(p.log.empty());
  // Arming belongs to the name: another current preset needs its own first click.
  p.current = "Other";
  // No mouse move here: "Mine" was armed by the last press, so only the changed name can be what
  // stops the delete.
  bar.OnMouseDown(parts[PresetBarControl::kPartDelete].MW(), 16.f, IMouseMod(true));
  EXPECT_TRUE(p.log.empty());
  EXPECT_EQ(bar.ArmedDeleteName(), "Other");
  // Leaving the bar disarms.
  bar.OnMouseOut();
  EXPECT_TRUE(bar.ArmedDeleteName().empty());
}

TEST(PresetBarDeleteTest, FactoryPresetsAndNoPresetCannotBeSavedOrDeleted) {
  for (bool factory : {true, false}) {
    FakePresets p;
    // Two different guards: a current name that belongs to a factory preset, and no current name
    // at all.
    p.current = factory ? "Live vocals" : "";
    p.currentFactory = factory;
    PresetBarControl bar = MakeBar(p);
    const auto parts = bar.LayoutParts();
    Press(bar, parts[PresetBarControl::kPartDelete]);
    Press(bar, parts[PresetBarControl::kPartDelete]);
    Press(bar, parts[PresetBarControl::kPartSave]);
    EXPECT_TRUE(bar.ArmedDeleteName().empty());
    EXPECT_TRUE(p.log.empty()) << factory;
  }
}

TEST(PresetBarSaveTest, SaveWritesTheCurrentUserPresetAndSaveAsTrimsTheTypedName) {
  FakePresets p;
  p.user = {"Mine"};
  p.current = "Mine";
  PresetBarControl bar = MakeBar(p);
  Press(bar, bar.LayoutParts()[PresetBarControl::kPartSave]);
  // Only the ends are trimmed, the space inside the name stays. The three calls after this one
  // leave no name to save: blanks alone, an empty text and null.
  bar.OnTextEntryCompletion("  Warm bus\t", 0);
  bar.OnTextEntryCompletion(" \t \t", 0);
  bar.OnTextEntryCompletion("", 0);
  bar.OnTextEntryCompletion(nullptr, 0);
  EXPECT_EQ(p.log, (std::vector<std::string>{"save:Mine", "save:Warm bus"}));
}

TEST(PresetBarHooksTest, TheEditorsStyleHasTheDocumentedLook) {
  const PresetBarStyle s = elvarossine::ui::MakePresetBarStyle();
  // IColor takes alpha first, so the leading 255 means opaque.
  EXPECT_EQ(s.mFieldColor, iplug::igraphics::IColor(255, 20, 20, 20));
  EXPECT_EQ(s.mWarnColor, iplug::igraphics::IColor(255, 255, 157, 46));
  EXPECT_STREQ(s.mText.mFont, "Roboto-Regular");
  EXPECT_FLOAT_EQ(s.mText.mSize, 11.f);
  EXPECT_EQ(s.mText.mTextEntryBGColor, iplug::igraphics::IColor(255, 30, 30, 30));
  EXPECT_FLOAT_EQ(s.mPadLeft, 28.f);
  EXPECT_FLOAT_EQ(s.mPadRight, 28.f);
  EXPECT_TRUE(s.mLabel.empty());
}

}  // namespace
