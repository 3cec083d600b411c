// The settings menu: its sixteen items and ticks, what each choice calls, and in the open editor
// a theme (the editor is rebuilt), a window scale and the update switch (its marker file in a
// temporary data folder), chosen with X events.
#include <gtest/gtest.h>

#include <mutex>

#include "framework/graphics/ITextControl.h"
#include "framework/graphics/PopupMenuOverlay.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/ControlTag.h"
#include "ui/EditorLayout.h"
#include "ui/SettingsMenu.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/UpdatePillControl.h"
#include "updates/MakerDataFolder.h"
#include "updates/UpdateCache.h"
#include "updates/UpdateCheck.h"

namespace elv_ui_test {
namespace {

namespace fs = std::filesystem;
using elv_test::Rgb;
using elvarossine::ui::SettingsMenuCallbacks;
using elvarossine::ui::SettingsMenuControl;
using elvarossine::ui::ShowSettingsMenu;

// The table below compares whole flag values, so a stray tick or a wrongly disabled row fails as
// well as a missing one.
constexpr int kChecked = IPopupMenu::Item::kChecked;
constexpr int kDisabled = IPopupMenu::Item::kDisabled;
constexpr int kSeparator = IPopupMenu::Item::kSeparator;

// Records what the menu's hooks were asked to do.
struct HookLog {
  float scale = 1.f;
  int theme = 0;
  std::vector<std::string> calls;

  // The hooks hold this and read scale and theme when called. The setters only log and leave both
  // fields alone, so a choice does not move the ticks unless the test changes the fields.
  SettingsMenuCallbacks Hooks() {
    SettingsMenuCallbacks h;
    h.getScale = [this] { return scale; };
    // std::to_string writes six decimals, hence "scale 0.750000" in the expected calls.
    h.setScale = [this](float s) { calls.push_back("scale " + std::to_string(s)); };
    h.getTheme = [this] { return theme; };
    h.setTheme = [this](int t) { calls.push_back("theme " + std::to_string(t)); };
    // Adds two rows, the item and its separator, and both count as update rows when a choice is
    // passed on.
    h.updateItems = [](IPopupMenu& m) {
      m.AddItem("Check for updates", -1, kChecked);
      m.AddSeparator();
    };
    h.updateChoice = [this](int k) { calls.push_back("update " + std::to_string(k)); };
    return h;
  }
};

class SettingsMenuTest : public HeadlessEditorTest {
 protected:
  SettingsMenuControl* AddMenu(SettingsMenuCallbacks hooks) {
    return Attach(std::make_unique<SettingsMenuControl>(std::move(hooks), "0.4.21"));
  }
  // Delivers a choice straight to the control, without overlay or mouse, so rows that cannot be
  // clicked can be tried too.
  void Choose(SettingsMenuControl& c, int item) {
    c.Menu().SetChosenItemIdx(item);
    c.OnPopupMenuSelection(&c.Menu(), 0);
  }
  HookLog log;
};

TEST_F(SettingsMenuTest, HasSixteenItemsWithTheCurrentChoicesTicked) {
  log.theme = 3;
  // Slightly off on purpose: 1.01 still ticks "Window 1x", while 1.03 further down ticks none.
  log.scale = 1.01f;
  SettingsMenuControl* c = AddMenu(log.Hooks());
  EXPECT_TRUE(c->IsHidden());
  EXPECT_TRUE(c->GetIgnoreMouse());
  ShowSettingsMenu(*c, IRECT(28, 4, 60, 28));
  EXPECT_TRUE(g->IsPopupMenuOpen());
  const struct {
    const char* text;
    int flags;
  } want[] = {{"Green", 0},        {"Red", 0},          {"Orange", 0},        {"Blue", kChecked},
              {"Purple", 0},       {"DAW color", 0},    {"", kSeparator},     {"Window 0.75x", 0},
              {"Window 1x", kChecked}, {"Window 1.25x", 0}, {"Window 1.5x", 0}, {"Window 2x", 0},
              {"", kSeparator},    {"Check for updates", kChecked}, {"", kSeparator}, {"Elvarossine 0.4.21", kDisabled}};
  // Six themes, a separator, five scales, a separator, the two update rows and the version line.
  // The assert guards the item reads in the loop.
  ASSERT_EQ(c->Menu().NItems(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_STREQ(c->Menu().GetItemText(i), want[i].text) << i;
    EXPECT_EQ(c->Menu().GetItem(i)->GetFlags(), want[i].flags) << i;
  }
  // Reopened, the ticks follow the values of that moment: 1.03 is no window scale.
  g->RemoveAllControls();
  // The old control is gone with RemoveAllControls, so c must be set anew. The fields change only
  // after the new control exists, which shows that they are read on opening.
  c = AddMenu(log.Hooks());
  log.scale = 1.03f;
  log.theme = 5;
  ShowSettingsMenu(*c, IRECT(28, 4, 60, 28));
  ASSERT_EQ(c->Menu().NItems(), 16);
  // Rows 7 to 11 are the window scales.
  for (int i = 7; i <= 11; ++i)
    EXPECT_FALSE(c->Menu().GetItem(i)->GetChecked()) << i;
  EXPECT_TRUE(c->Menu().GetItem(5)->GetChecked());
}

TEST_F(SettingsMenuTest, EachChoiceCallsItsHook) {
  SettingsMenuControl* c = AddMenu(log.Hooks());
  ShowSettingsMenu(*c, IRECT(28, 4, 60, 28));
  const struct {
    int item;
    const char* call;  // nullptr: nothing
  } cases[] = {{0, "theme 0"},          {4, "theme 4"},          {5, "theme 5"}, {6, nullptr},
               {7, "scale 0.750000"},   {9, "scale 1.250000"},   {11, "scale 2.000000"},
               {12, nullptr},           {13, "update 0"},        {14, "update 1"}, {15, nullptr}};
  for (const auto& k : cases) {
    log.calls.clear();
    Choose(*c, k.item);
    if (k.call)
      EXPECT_EQ(log.calls, (std::vector<std::string>{k.call})) << k.item;
    else
      EXPECT_TRUE(log.calls.empty()) << k.item;
  }
  log.calls.clear();
  c->OnPopupMenuSelection(nullptr, 0);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(SettingsMenuTest, MissingHooksAreSkipped) {
  SettingsMenuControl* c = AddMenu(SettingsMenuCallbacks{});
  ShowSettingsMenu(*c, IRECT(28, 4, 60, 28));
  // Theme 0 and scale 1 without their hooks; no update items without theirs.
  EXPECT_EQ(c->Menu().NItems(), 14);
  EXPECT_TRUE(c->Menu().GetItem(0)->GetChecked());
  EXPECT_TRUE(c->Menu().GetItem(8)->GetChecked());
  // The last row is 13, so the loop also tries two indices without a row. There is nothing to
  // compare: the test passes if no choice calls an empty hook or crashes.
  for (int i = 0; i < 16; ++i)
    Choose(*c, i);
}

// The update check's data folder below a temporary XDG_DATA_HOME, holding a fresh cache that
// names a newer version and the opt-out marker; the feed address stays on this machine.
class UpdateFolder {
 protected:
  // The members below are initialised before this body runs, so folder is already set here.
  UpdateFolder() {
    fs::create_directories(folder);
    std::ofstream(folder / quistleden::updates::kUpdatesOffFileName) << "off\n";
    quistleden::updates::UpdateCache cache;
    cache.checkedAt = quistleden::updates::UnixTimeSeconds();
    cache.feed = R"({"elvarossine":{"version":"0.5.0","page":"/elvarossine/whats-new"}})";
    quistleden::updates::WriteUpdateCache(folder, cache);
  }
  // The order of these members matters: folder is worked out from dataHome and must come after it
  // and after the environment variables are set.
  elvarossine::presets::testing::ScopedDataHome dataHome;
  ScopedEnv noMakerFolder{quistleden::updates::kMakerDataFolderVariable, nullptr};
  ScopedEnv feedUrl{quistleden::updates::kUpdatesUrlVariable, "http://127.0.0.1:9/updates.json"};
  fs::path folder = quistleden::updates::MakerDataFolder(dataHome.Path());
};

// UpdateFolder has to stay the first base. Bases are built in order and destroyed in reverse, so
// the variables, the marker and the cache are in place before the windowed editor test is set up
// and last until it is gone.
class SettingsMenuEditorTest : public UpdateFolder, public WindowedEditorTest {
 protected:
  static constexpr float kAnchorBottom = 28.f;
  // Searches anew on each call, because a theme change rebuilds the controls and a pointer kept
  // from before would dangle. Null if there is no menu control.
  SettingsMenuControl* Menu() {
    SettingsMenuControl* found = nullptr;
    G().ForAllControls([&](IControl& c) {
      if (auto* m = dynamic_cast<SettingsMenuControl*>(&c))
        found = m;
    });
    return found;
  }
  // Gives the last control of type T that passes the test, or null. Like Menu(), the result holds
  // only until the next rebuild.
  template <class T>
  T* Find(const std::function<bool(T&)>& test) {
    T* found = nullptr;
    G().ForAllControls([&](IControl& c) {
      if (auto* t = dynamic_cast<T*>(&c); t && test(*t))
        found = t;
    });
    return found;
  }
  quistleden::controls::UpdatePillControl* UpdatePill() {
    return Find<quistleden::controls::UpdatePillControl>([](auto&) { return true; });
  }
  // Opens the menu below a button at the top left and clicks item i.
  void ChooseWithMouse(int item) {
    // A failed assert leaves only this helper, not the test that called it.
    ASSERT_NE(Menu(), nullptr);
    ShowSettingsMenu(*Menu(), IRECT(28, 4, 60, kAnchorBottom));
    Pump();
    IPopupMenu& m = Menu()->Menu();
    // Adds up the rows above the item and aims at its middle. For item 10 that is nine item
    // heights and one separator, below the anchor and the margin.
    float y = kAnchorBottom + PopupMenuOverlay::kMargin;
    for (int i = 0; i < item; ++i)
      y += m.GetItem(i)->GetIsSeparator() ? PopupMenuOverlay::kSeparatorHeight : PopupMenuOverlay::kItemHeight;
    y += 0.5f * PopupMenuOverlay::kItemHeight;
    host.Motion(Win(), Px(60), Px(y));
    ClickAt(60, y);
    // The click must have closed the menu. From here on m may refer to a control that a theme
    // choice has replaced, so it is not used again.
    EXPECT_FALSE(G().HasOverlay());
    Pump();
  }
  void CloseMenu() {
    // Escape closes the menu without making a choice.
    IKeyPress escape;
    escape.vk = kVK_ESCAPE;
    G().OnKeyDown(escape);
    EXPECT_FALSE(G().HasOverlay());
  }
  // Samples the point 746 + 9 + 2.5 = 757.5, 62, which shows the accent colour of the theme.
  Rgb HeaderDot() { return PixelAtBase(746.f + 0.6f * 15.f + 2.5f, 62.f); }
  ITextControl* Title() { return dynamic_cast<ITextControl*>(G().GetControlWithTag(elvarossine::ui::kTagTitle)); }
};

TEST_F(SettingsMenuEditorTest, ChoosingAThemeRebuildsTheEditorInItsAccent) {
  EXPECT_EQ(HeaderDot(), (Rgb{21, 232, 121}));
  IControl* oldTitle = Title();
  // The rectangle differs from the layout's, so finding kTitleRect again later proves that a new
  // title was built. oldTitle must not be used after the choice.
  oldTitle->SetTargetAndDrawRECTs(IRECT(28, 48, 100, 82));  // marks the old controls
  ChooseWithMouse(3);  // "Blue"
  EXPECT_EQ(plugin.GetThemeIndex(), 3);
  EXPECT_EQ(Title()->GetRECT(), elvarossine::ui::kTitleRect);
  EXPECT_EQ(HeaderDot(), (Rgb{0, 184, 255}));
  ChooseWithMouse(1);  // "Red"
  EXPECT_EQ(HeaderDot(), (Rgb{233, 21, 90}));
  SavePng("settings-theme-red.png");

  // Choosing the theme in force builds nothing.
  Title()->SetTargetAndDrawRECTs(IRECT(28, 48, 100, 82));
  // The same mark used the other way round: it survives only if no rebuild took place.
  ChooseWithMouse(1);
  EXPECT_EQ(Title()->GetRECT(), IRECT(28, 48, 100, 82));
}

TEST_F(SettingsMenuEditorTest, ChoosingAWindowScaleResizesAtOnce) {
  // Drops requests made while the editor opened, so that the last one belongs to the choice.
  frame.resizeRequests.clear();
  ChooseWithMouse(10);  // "Window 1.5x"
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.5f);
  ASSERT_FALSE(frame.resizeRequests.empty());
  // The base size of 880 by 628, times 1.5.
  EXPECT_EQ(frame.resizeRequests.back(), (std::pair<int, int>{1320, 942}));
  // The menu now ticks the new scale, and works at it.
  ShowSettingsMenu(*Menu(), IRECT(28, 4, 60, kAnchorBottom));
  EXPECT_TRUE(Menu()->Menu().GetItem(10)->GetChecked());
  EXPECT_FALSE(Menu()->Menu().GetItem(8)->GetChecked());
  Pump();
  SavePng("settings-menu-1.50x.png");
  CloseMenu();
  // This click is made while the window is at 1.5, so it also shows that rows are hit correctly at
  // another scale.
  ChooseWithMouse(7);  // "Window 0.75x"
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 0.75f);
}

TEST_F(SettingsMenuEditorTest, TheUpdateSwitchWritesAndRemovesTheMarkerAndShowsThePill) {
  const fs::path marker = folder / quistleden::updates::kUpdatesOffFileName;
  // Makes sure that the plugin works in the temporary folder before the test goes on to remove and
  // write the marker.
  ASSERT_EQ(plugin.GetUpdateCheck()->Config().folder, folder);
  ASSERT_NE(UpdatePill(), nullptr);
  // The cache already names a newer version, but the marker turns the check off, so the pill stays
  // empty.
  EXPECT_TRUE(UpdatePill()->GetPillRect().Empty());
  ShowSettingsMenu(*Menu(), IRECT(28, 4, 60, kAnchorBottom));
  EXPECT_STREQ(Menu()->Menu().GetItemText(13), "Check for updates");
  EXPECT_FALSE(Menu()->Menu().GetItem(13)->GetChecked());
  CloseMenu();

  // The first choice turns the check on by removing the marker; the same item chosen again below
  // writes it back.
  ChooseWithMouse(13);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(plugin.GetUpdateCheck()->IsEnabled());
  // The pill shows the cached newer version and the title makes room for it.
  const IRECT pill = UpdatePill()->GetPillRect();
  EXPECT_EQ(UpdatePill()->GetLabel(), "0.5.0 AVAILABLE");
  EXPECT_FLOAT_EQ(pill.R, 736.f);
  // The pill's right edge is fixed and its left edge follows from its width, so the title is
  // checked against pill.L and not against a number.
  EXPECT_FLOAT_EQ(Title()->GetRECT().R, pill.L - 10.f);
  EXPECT_EQ(PixelAtBase(pill.L + 3.f, 62.f), (Rgb{252, 120, 92}));
  SavePng("settings-update-pill.png");

  // A theme change builds a new pill, which shows the update on its first frame.
  ChooseWithMouse(2);  // "Orange"
  ASSERT_NE(UpdatePill(), nullptr);
  // The editor has been rebuilt, so this is a new control that must arrive at the same rectangle.
  EXPECT_EQ(UpdatePill()->GetPillRect(), pill);
  EXPECT_FLOAT_EQ(Title()->GetRECT().R, pill.L - 10.f);

  ChooseWithMouse(13);
  ASSERT_TRUE(fs::exists(marker));
  EXPECT_EQ(elvarossine::presets::testing::ReadBytes(marker), quistleden::updates::kUpdatesOffText);
  // The line above compares with the constant itself and would pass if its text changed; the
  // length of 74 bytes would catch most such edits.
  EXPECT_EQ(elvarossine::presets::testing::ReadBytes(marker).size(), 74u);
  EXPECT_FALSE(plugin.GetUpdateCheck()->IsEnabled());
  EXPECT_TRUE(UpdatePill()->GetPillRect().Empty());
  // Without a pill the title goes back to its own right edge.
  EXPECT_FLOAT_EQ(Title()->GetRECT().R, 716.f);
  // pill is the rectangle saved while it was visible, since the present one is empty. The same
  // pixel now shows the background.
  EXPECT_EQ(PixelAtBase(pill.L + 3.f, 62.f), (Rgb{10, 10, 10}));
}

}  // namespace
}  // namespace elv_ui_test
