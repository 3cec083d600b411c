#include "ui/EditorLayout.h"

#include <memory>

#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/ISVGControl.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/Elvarossine.h"
#include "ui/ControlTag.h"
#include "ui/PresetBarHooks.h"
#include "ui/SettingsMenu.h"
#include "ui/StagePanels.h"
#include "ui/UpdateMenuItems.h"
#include "ui/controls/CornerScaleControl.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/UpdatePillControl.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;
using quistleden::controls::PillToggleControl;
using quistleden::controls::UpdatePillControl;
using quistleden::controls::UpdatePillStyle;

namespace {

constexpr IColor kBackgroundColor(255, 10, 10, 10);
constexpr IColor kCentralPanelColor(255, 20, 20, 20);
constexpr IColor kBright(255, 250, 250, 250);

const IText kTitleText(25.f, kBright, "RobotoCondensed-Bold", EAlign::Near, EVAlign::Middle);
const IText kHeaderText(11.5f, kBright, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kLogoText(15.f, IColor(107, 250, 250, 250), "RobotoCondensed-Bold", EAlign::Near, EVAlign::Middle);
const IText kStatusText(12.f, IColor(77, 250, 250, 250), "Roboto-Regular", EAlign::Far, EVAlign::Middle);

const UpdatePillStyle kUpdatePillStyle{IColor(255, 252, 120, 92), IColor(255, 253, 146, 124), IColor(255, 10, 10, 10),
                                       kHeaderText};

// The logo's height in the footer, and where it starts.
constexpr float kLogoHeight = 22.f;
constexpr float kLogoLeft = 28.f;
constexpr float kLogoTop = 590.f;
// Where the title ends while no update pill shows: the bypass pill's left edge less a margin.
constexpr float kTitleRightWithoutPill = 746.f - 30.f;
// Room between the title and a shown update pill.
constexpr float kTitleGapBeforePill = 10.f;

}  // namespace

void PlaceTitle(IGraphics* g, const IRECT& updatePillRect) {
  if (g == nullptr)
    return;
  IControl* title = g->GetControlWithTag(kTagTitle);
  if (title == nullptr)
    return;
  const float right = updatePillRect.Empty() ? kTitleRightWithoutPill : updatePillRect.L - kTitleGapBeforePill;
  title->SetTargetAndDrawRECTs(IRECT(kTitleRect.L, kTitleRect.T, right, kTitleRect.B));
  g->SetAllControlsDirty();
}

void AttachLogo(IGraphics& g, const char* resourceName) {
  const ISVG logo = g.LoadSVG(resourceName, "px", 72.f);
  if (logo.IsValid() && logo.H() > 0.f) {
    const float width = kLogoHeight * logo.W() / logo.H();
    g.AttachControl(std::make_unique<ISVGControl>(IRECT(kLogoLeft, kLogoTop, kLogoLeft + width, kLogoTop + kLogoHeight), logo, false));
    return;
  }
  g.AttachControl(std::make_unique<ITextControl>(kLogoTextRect, kProductTitle, kLogoText, COLOR_TRANSPARENT));
}

void BuildEditor(Elvarossine& plugin, IGraphics& g) {
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.LoadFont("RobotoCondensed-Bold", "RobotoCondensed-Bold.ttf");
  // Resizing only changes the draw scale; nothing is laid out again.
  g.SetLayoutOnResize(false);
  // Read once: the controls keep their copy, so a theme change rebuilds them.
  const IColor accent = plugin.GetAccentColor(255);
  g.AttachPanelBackground(kBackgroundColor);
  g.EnableMouseOver(true);
  g.AttachControl(std::make_unique<IPanelControl>(kCentralPanelRect, kCentralPanelColor, false));

  BuildPanels(plugin, g);

  // Header.
  const std::string& lastTitle = plugin.GetLastTitle();
  g.AttachControl(std::make_unique<ITextControl>(kTitleRect, lastTitle.empty() ? kProductTitle : lastTitle.c_str(), kTitleText,
                                                 COLOR_TRANSPARENT),
                  kTagTitle);
  g.AttachControl(
      std::make_unique<PillToggleControl>(kBypassPillRect, kBypass, "ACTIVE", "BYPASSED", kHeaderText, 1.f, accent, true));

  // The update pill is made first so that the menu's update hooks can hold it; the menu control
  // is attached before it.
  auto updatePill = std::make_unique<UpdatePillControl>(
      kUpdatePillArea, kUpdatePillStyle, plugin.GetUpdateCheck(),
      [&plugin](const IRECT& pillRect) { PlaceTitle(plugin.GetUI(), pillRect); });
  UpdatePillControl* pill = updatePill.get();
  SettingsMenuCallbacks hooks;
  hooks.getScale = [&plugin] { return plugin.GetWindowScale(); };
  hooks.setScale = [&plugin](float scale) { plugin.SetWindowScale(scale); };
  hooks.getTheme = [&plugin] { return plugin.GetThemeIndex(); };
  hooks.setTheme = [&plugin](int theme) { plugin.SetThemeIndex(theme); };
  hooks.updateItems = [pill](IPopupMenu& menu) { AddUpdateMenuItems(menu, *pill); };
  hooks.updateChoice = [pill](int item) { ChooseUpdateMenuItem(item, *pill); };
  auto* settings = static_cast<SettingsMenuControl*>(
      g.AttachControl(std::make_unique<SettingsMenuControl>(std::move(hooks), elvarossine::plugin::kVersionText)));
  g.AttachControl(std::move(updatePill));

  AttachPresetBar(plugin, g, [settings](const IRECT& button) { ShowSettingsMenu(*settings, button); });

  // Footer.
  AttachLogo(g, kLogoResource);
  g.AttachControl(std::make_unique<ITextControl>(kStatusRect, "", kStatusText, COLOR_TRANSPARENT), kTagStatus);
  // The idle work writes the status into the new line on its next tick.
  plugin.ForgetLastStatusText();

  g.AttachControl(std::make_unique<CornerScaleControl>(kCornerGripRect));
}

}  // namespace elvarossine::ui
