/*
 * Shows the pill's update check as a menu switch and flips it when chosen; without an update check
 * the item appears unticked and choosing it does nothing.
 */
#include "ui/UpdateMenuItems.h"

#include "ui/controls/UpdatePillControl.h"
#include "updates/UpdateCheck.h"

namespace elvarossine::ui {

using iplug::igraphics::IPopupMenu;

void AddUpdateMenuItems(IPopupMenu& menu, const quistleden::controls::UpdatePillControl& pill) {
  const quistleden::updates::UpdateCheck* check = pill.GetUpdateCheck();
  const bool enabled = check && check->IsEnabled();
  menu.AddItem(kCheckForUpdatesText, -1, enabled ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  menu.AddSeparator();
}

void ChooseUpdateMenuItem(int item, quistleden::controls::UpdatePillControl& pill) {
  quistleden::updates::UpdateCheck* check = pill.GetUpdateCheck();
  if (item != 0 || check == nullptr)
    return;
  check->SetEnabled(!check->IsEnabled());
  // Redraws the pill in its new state; false keeps this from triggering the control's action.
  pill.SetDirty(false);
}

}  // namespace elvarossine::ui
