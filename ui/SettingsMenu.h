// The settings menu that the preset bar's settings button opens: the colour theme, one of five
// fixed window scales, the update check's switch, and the product and version. The menu lives in
// a hidden control that receives its selection. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"

namespace elvarossine::ui {

struct WindowScaleEntry {
  const char* label;
  float scale;
};

// In menu order.
inline constexpr std::array<WindowScaleEntry, 5> kWindowScales{{
    {"Window 0.75x", 0.75f},
    {"Window 1x", 1.0f},
    {"Window 1.25x", 1.25f},
    {"Window 1.5x", 1.5f},
    {"Window 2x", 2.0f},
}};

// How close the draw scale must be to a window scale for the menu to tick it.
inline constexpr float kWindowScaleTolerance = 0.02f;

// The menu's hooks; an empty one is skipped where it would be called.
struct SettingsMenuCallbacks {
  std::function<float()> getScale;
  std::function<void(float)> setScale;
  std::function<int()> getTheme;
  std::function<void(int)> setTheme;
  // Adds the update check's items (the switch and a separator).
  std::function<void(iplug::igraphics::IPopupMenu&)> updateItems;
  // A choice among those items, counted from the first of them.
  std::function<void(int)> updateChoice;
};

// Positions of the items in the menu.
enum SettingsMenuItem {
  kFirstThemeItem = 0,
  kFirstScaleItem = 7,
  kFirstUpdateItem = 13,
  kLastUpdateItem = 14,
  kVersionItem = 15,
};

class SettingsMenuControl : public iplug::igraphics::IControl {
 public:
  SettingsMenuControl(SettingsMenuCallbacks callbacks, const char* versionText);

  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* selectedMenu, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics&) override {}

  const SettingsMenuCallbacks& Callbacks() const { return mCallbacks; }
  const std::string& VersionText() const { return mVersionText; }
  iplug::igraphics::IPopupMenu& Menu() { return mMenu; }

 private:
  SettingsMenuCallbacks mCallbacks;
  std::string mVersionText;
  iplug::igraphics::IPopupMenu mMenu;
};

// Fills the control's menu from the current values and opens it at the rectangle.
void ShowSettingsMenu(SettingsMenuControl& control, const iplug::igraphics::IRECT& anchor);

}  // namespace elvarossine::ui
