// The preset bar in the open editor of the real plug-in, driven by X clicks and keys: the preset
// menu, loading, saving, "Save as" with the replace question, deleting, stepping, the modified
// mark and the window scale a user preset brings back.
#include <X11/keysym.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "presets/PresetFile.h"
#include "tests/ui/PanelsEditorHarness.h"
#include "ui/panels/ModeSwitchControl.h"

namespace elv_panels_test {
namespace {

using quistleden::controls::PresetBarControl;

class PresetBarEditorTest : public PanelsEditorTest {
 protected:
  PresetBarControl& Bar() { return *Find<PresetBarControl>(); }
  IRECT Part(int part) { return Bar().LayoutParts()[static_cast<size_t>(part)]; }
  void ClickPart(int part) { Click(Part(part).MW(), Part(part).MH()); }
  // Row i of the preset menu's first column, with the separator after the factory submenu row.
  float MenuRowY(int row, bool separatorBefore) {
    const float top = Part(PresetBarControl::kPartName).B + 4.f;
    return top + 20.f * static_cast<float>(row) + (separatorBefore ? 9.f : 0.f) + 10.f;
  }
  std::string ReadFile(const std::string& name) {
    for (const auto& e : plugin.GetUserPresets())
      if (e.name == name)
        return elvarossine::presets::testing::ReadBytes(e.path);
    return {};
  }
  // The rightmost column of the name field holding text-coloured pixels.
  int InkRight(const Frame& f) {
    const IRECT field = Part(PresetBarControl::kPartName);
    int right = -1;
    for (int x = static_cast<int>(field.L) + 6; x < static_cast<int>(field.R) - 6; ++x)
      for (int y = static_cast<int>(field.T) + 3; y < static_cast<int>(field.B) - 3; ++y)
        if (f.At(x, y).r > 150)
          right = std::max(right, x);
    return right;
  }
  void SetWidthMode(int segment) {
    const IRECT r = Find<width_panel::ModeSwitchControl>()->SegmentRect(segment);
    Click(r.MW(), r.MH());
  }
};

TEST_F(PresetBarEditorTest, TheMenuListsFactoryAndUserPresetsAndLoadsTheChosenRow) {
  plugin.SavePreset("Alpha", false);
  plugin.SavePreset("Beta", false);
  SavePng("preset-bar.png");
  ClickPart(PresetBarControl::kPartName);
  ASSERT_TRUE(G().IsPopupMenuOpen());
  auto& menu = Bar().Menu();
  ASSERT_EQ(menu.NItems(), 4);
  EXPECT_STREQ(menu.GetItemText(0), "Factory presets");
  EXPECT_EQ(menu.GetItem(0)->GetSubmenu()->NItems(), 2);
  EXPECT_STREQ(menu.GetItemText(2), "Alpha");
  EXPECT_TRUE(menu.GetItem(3)->GetChecked());  // "Beta", saved last, is current
  // Hovering the first row opens the factory submenu beside it.
  Move(100.f, MenuRowY(0, false));
  SavePng("preset-menu.png");

  Click(100.f, MenuRowY(1, true));  // "Alpha"
  EXPECT_FALSE(G().IsPopupMenuOpen());
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Alpha");
  EXPECT_FALSE(plugin.IsCurrentPresetFactory());

  ClickPart(PresetBarControl::kPartName);
  Move(100.f, MenuRowY(0, false));
  Key(XK_Down);
  Key(XK_Return);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Live vocals");
  EXPECT_TRUE(plugin.IsCurrentPresetFactory());
}

TEST_F(PresetBarEditorTest, LongNamesLoseWholeCharactersAndEndInAnEllipsis) {
  const iplug::igraphics::IText text = elvarossine::ui::MakePresetBarStyle().mText;
  const auto width = [&](const std::string& s) {
    IRECT r(0, 0, 880, 32);
    return G().MeasureText(text, s.c_str(), r);
  };
  const std::string ellipsis = "\xE2\x80\xA6";
  // Shortening takes whole characters, however many bytes each has: what is left of the name
  // always ends on a character boundary, and the result fits.
  const std::string name = "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC caf\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC";
  int shortened = 0;
  for (float room = 12.f; room < width(name); room += 1.f) {
    const std::string fitted = Bar().FitText(G(), text, name, room);
    ASSERT_GE(fitted.size(), ellipsis.size());
    ASSERT_EQ(fitted.substr(fitted.size() - ellipsis.size()), ellipsis) << room;
    const std::string kept = fitted.substr(0, fitted.size() - ellipsis.size());
    ASSERT_EQ(name.compare(0, kept.size(), kept), 0) << room;
    EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << room;
    EXPECT_LE(width(fitted), room) << room;
    shortened += !kept.empty();
  }
  EXPECT_GT(shortened, 10);
  EXPECT_EQ(Bar().FitText(G(), text, "Fits", 200.f), "Fits");
  EXPECT_EQ(Bar().FitText(G(), text, "Nothing fits here", 1.f), ellipsis);

  // One name-width pair is remembered: a change of width below half a unit keeps the result.
  const std::string longName = "A rather long preset name for the field";
  const std::string at100 = Bar().FitText(G(), text, longName, 100.f);
  const iplug::igraphics::IText big = text.WithSize(22.f);
  EXPECT_EQ(Bar().FitText(G(), big, longName, 100.4f), at100);
  EXPECT_NE(Bar().FitText(G(), big, longName, 100.5f), at100);
}

TEST_F(PresetBarEditorTest, WithoutAPresetOnlySaveAsShowsAHover) {
  ASSERT_EQ(plugin.GetCurrentPresetName(), "");
  const auto inside = [&](int part) {
    const IRECT r = Part(part);
    return std::pair<float, float>(r.L + 4.f, r.T + 3.f);  // inside the button, clear of its label
  };
  for (int part : {PresetBarControl::kPartSave, PresetBarControl::kPartDelete, PresetBarControl::kPartSaveAs}) {
    const auto [x, y] = inside(part);
    Move(600.f, 16.f);
    const auto rest = Render().At(x, y);
    Move(Part(part).MW(), Part(part).MH());
    const auto hover = Render().At(x, y);
    if (part == PresetBarControl::kPartSaveAs)
      EXPECT_GT(hover.r, rest.r) << part;
    else
      EXPECT_EQ(hover, rest) << part;
  }
}

TEST_F(PresetBarEditorTest, TheSettingsButtonOpensTheSettingsMenu) {
  const IRECT button = Part(PresetBarControl::kPartSettings);
  ASSERT_FALSE(button.Empty());
  EXPECT_NEAR(button.R - 0.27f * button.W(), 852.f, 0.01f);  // the icon ends at the right margin
  ClickPart(PresetBarControl::kPartSettings);
  EXPECT_TRUE(G().IsPopupMenuOpen());
  Key(XK_Escape);
  EXPECT_FALSE(G().IsPopupMenuOpen());
}

TEST_F(PresetBarEditorTest, ArrowsStepThroughTheListWithWrapAround) {
  ClickPart(PresetBarControl::kPartNext);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Live vocals");
  ClickPart(PresetBarControl::kPartNext);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Mixbus, smooth top end");
  ClickPart(PresetBarControl::kPartNext);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Live vocals");
  ClickPart(PresetBarControl::kPartPrevious);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Mixbus, smooth top end");
}

TEST_F(PresetBarEditorTest, SaveAsTakesATypedNameAndAsksBeforeReplacing) {
  ClickPart(PresetBarControl::kPartSaveAs);
  ASSERT_TRUE(G().IsInPlatformTextEntry());
  SavePng("preset-save-as.png");
  Type("Warm bus");
  Key(XK_Return);
  EXPECT_FALSE(G().IsInPlatformTextEntry());
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Warm bus");
  const std::string first = ReadFile("Warm bus");
  ASSERT_FALSE(first.empty());

  // Another state under the same name: the question comes from the next idle call.
  ClickPart(PresetBarControl::kPartNext);
  ASSERT_EQ(plugin.GetCurrentPresetName(), "Live vocals");
  ClickPart(PresetBarControl::kPartSaveAs);
  Type("Warm bus");
  Key(XK_Return);
  Pump();
  ASSERT_TRUE(G().IsMessageBoxOpen());
  SavePng("preset-replace-question.png");
  Key(XK_Escape);  // No
  EXPECT_FALSE(G().IsMessageBoxOpen());
  EXPECT_EQ(ReadFile("Warm bus"), first);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Live vocals");

  ClickPart(PresetBarControl::kPartSaveAs);
  Type("Warm bus");
  Key(XK_Return);
  Pump();
  ASSERT_TRUE(G().IsMessageBoxOpen());
  Key(XK_Return);  // Yes
  EXPECT_NE(ReadFile("Warm bus"), first);
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Warm bus");
  EXPECT_FALSE(plugin.IsCurrentPresetFactory());
}

TEST_F(PresetBarEditorTest, SaveAsTakesLettersOfEveryScriptAndDeadKeys) {
  const std::string processLocale = std::setlocale(LC_ALL, nullptr);
  // A user's layout with these keys, typing in a UTF-8 locale.
  elv_test::SpareKeycodes keys(host.display);
  for (KeySym k : {XK_EuroSign, XK_aogonek, XK_Cyrillic_a, XK_Greek_alpha, XK_dead_acute})
    ASSERT_NE(keys.For(k), 0u) << "no spare keycode on this server";
  const char* oldLang = std::getenv("LC_ALL");
  const std::string savedLang = oldLang ? oldLang : "";
  ::setenv("LC_ALL", "pl_PL.UTF-8", 1);

  ClickPart(PresetBarControl::kPartSaveAs);
  ASSERT_TRUE(G().IsInPlatformTextEntry());
  const auto press = [&](KeySym k) { host.KeyByCode(Win(), keys.For(k)); };
  Type("Caf");
  press(XK_dead_acute);
  Type("e ");
  press(XK_EuroSign);
  press(XK_aogonek);
  Type(" ");
  press(XK_Cyrillic_a);
  press(XK_Greek_alpha);
  Pump();
  Key(XK_Return);
  oldLang ? ::setenv("LC_ALL", savedLang.c_str(), 1) : ::unsetenv("LC_ALL");

  const std::string name = "Caf\u00e9 \u20ac\u0105 \u0430\u03b1";
  EXPECT_EQ(plugin.GetCurrentPresetName(), name);
  EXPECT_FALSE(ReadFile(name).empty());
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale) << "the host's locale is left alone";
}

TEST_F(PresetBarEditorTest, SaveRewritesTheCurrentUserPresetWithoutAsking) {
  plugin.SavePreset("Mine", false);
  const std::string before = ReadFile("Mine");
  SetWidthMode(2);
  ClickPart(PresetBarControl::kPartSave);
  Pump();
  EXPECT_FALSE(G().IsMessageBoxOpen());
  EXPECT_NE(ReadFile("Mine"), before);
}

TEST_F(PresetBarEditorTest, DeleteArmsOnTheFirstClickAndDeletesOnTheSecond) {
  plugin.SavePreset("Doomed", false);
  ASSERT_FALSE(ReadFile("Doomed").empty());
  ClickPart(PresetBarControl::kPartDelete);
  EXPECT_EQ(Bar().ArmedDeleteName(), "Doomed");
  const Frame armed = Render();
  SavePng("preset-delete-armed.png");
  // The armed button is outlined and labelled in the warning orange.
  const IRECT del = Part(PresetBarControl::kPartDelete);
  bool orange = false;
  for (int x = static_cast<int>(del.L); x < static_cast<int>(del.R); ++x) {
    const auto p = armed.At(static_cast<float>(x), del.MH());
    orange = orange || (p.r > 200 && p.g > 110 && p.g < 180 && p.b < 90);
  }
  EXPECT_TRUE(orange);
  ClickPart(PresetBarControl::kPartDelete);
  EXPECT_TRUE(ReadFile("Doomed").empty());
  EXPECT_TRUE(plugin.GetUserPresets().empty());
  // The deleted preset stays current, so "Save" can write it again.
  EXPECT_EQ(plugin.GetCurrentPresetName(), "Doomed");
  ClickPart(PresetBarControl::kPartSave);
  EXPECT_FALSE(ReadFile("Doomed").empty());
}

TEST_F(PresetBarEditorTest, AModifiedPresetShowsItsMark) {
  plugin.SavePreset("Clean", false);
  Pump();
  ASSERT_FALSE(plugin.IsCurrentPresetShownModified());
  const int plain = InkRight(Render());
  SetWidthMode(1);
  Pump();
  ASSERT_TRUE(plugin.IsCurrentPresetShownModified());
  const int marked = InkRight(Render());
  SavePng("preset-modified.png");
  // The name stays centred and gains an asterisk: its ink reaches further right.
  EXPECT_GT(marked, plain + 1);
}

TEST_F(PresetBarEditorTest, AUserPresetBringsBackItsWindowScale) {
  plugin.SetWindowScale(1.5f);
  Pump();
  plugin.SavePreset("Big", false);
  plugin.SetWindowScale(1.f);
  Pump();
  ASSERT_FLOAT_EQ(G().GetDrawScale(), 1.f);
  ClickPart(PresetBarControl::kPartNext);  // a factory preset leaves the size alone
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.f);
  ClickPart(PresetBarControl::kPartPrevious);  // wraps to the last row: "Big"
  ASSERT_EQ(plugin.GetCurrentPresetName(), "Big");
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.5f);
  EXPECT_EQ(plugin.GetEditorWidth(), 1320);
}

}  // namespace
}  // namespace elv_panels_test
