/*
 * ShowSettingsMenu refills the menu on each opening, and OnPopupMenuSelection turns the chosen
 * position back into a theme, a scale or an update choice. The two agree only through positions,
 * so the order of adding must match SettingsMenuItem, separators included: themes at 0 to 5, a
 * separator at 6, scales at 7 to 11, another separator at 12, then the update items.
 */
#include "ui/SettingsMenu.h"

#include <cmath>

#include "framework/graphics/IGraphics.h"
#include "ui/Themes.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

SettingsMenuControl::SettingsMenuControl(SettingsMenuCallbacks callbacks, const char* versionText)
    : IControl(IRECT()), mCallbacks(std::move(callbacks)), mVersionText(versionText ? versionText : "") {
  SetIgnoreMouse(true);
  Hide(true);
}

void SettingsMenuControl::OnPopupMenuSelection(IPopupMenu* selectedMenu, int) {
  if (selectedMenu == nullptr)
    return;
  const int i = selectedMenu->GetChosenItemIdx();
  if (i >= kFirstThemeItem && i < kFirstThemeItem + kThemeCount) {
    if (mCallbacks.setTheme)
      mCallbacks.setTheme(i - kFirstThemeItem);
  } else if (i >= kFirstScaleItem && i < kFirstScaleItem + static_cast<int>(kWindowScales.size())) {
    // Position 9 gives 9 - 7 = 2, the 1.25x entry.
    if (mCallbacks.setScale)
      mCallbacks.setScale(kWindowScales[static_cast<size_t>(i - kFirstScaleItem)].scale);
  } else if (i >= kFirstUpdateItem && i <= kLastUpdateItem) {
    if (mCallbacks.updateChoice)
      mCallbacks.updateChoice(i - kFirstUpdateItem);
  }
}

void ShowSettingsMenu(SettingsMenuControl& control, const IRECT& anchor) {
  const SettingsMenuCallbacks& hooks = control.Callbacks();
  IPopupMenu& menu = control.Menu();
  menu.Clear();

  const int theme = hooks.getTheme ? hooks.getTheme() : 0;
  for (int i = 0; i < kThemeCount; ++i)
    menu.AddItem(kThemes[static_cast<size_t>(i)].name, -1, i == theme ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  menu.AddSeparator();

  const float scale = hooks.getScale ? hooks.getScale() : 1.f;
  for (const WindowScaleEntry& entry : kWindowScales) {
    // The scales lie at least 0.25 apart, so at most one is ticked: 1.26 ticks 1.25x, while 1.1
    // ticks none.
    const bool ticked = std::fabs(scale - entry.scale) < kWindowScaleTolerance;
    menu.AddItem(entry.label, -1, ticked ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  }
  menu.AddSeparator();

  // The hook has to add exactly two items, at 13 and 14, for the version line to land on
  // kVersionItem.
  if (hooks.updateItems)
    hooks.updateItems(menu);

  const std::string version = "Elvarossine " + control.VersionText();
  menu.AddItem(version.c_str(), -1, IPopupMenu::Item::kDisabled);

  if (IGraphics* g = control.GetUI())
    g->CreatePopupMenu(control, menu, anchor, 0);
}

}  // namespace elvarossine::ui
