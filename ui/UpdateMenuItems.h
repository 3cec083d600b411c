// The update check's part of the settings menu: its switch, and what choosing it does.
#pragma once

#include "framework/graphics/IPopupMenu.h"

namespace quistleden::controls {
class UpdatePillControl;
}

namespace elvarossine::ui {

inline constexpr const char* kCheckForUpdatesText = "Check for updates";

// "Check for updates", ticked while checks are enabled, then a separator.
void AddUpdateMenuItems(iplug::igraphics::IPopupMenu& menu, const quistleden::controls::UpdatePillControl& pill);

// The first item flips the switch, and the pill shows or hides at once; the others do nothing.
void ChooseUpdateMenuItem(int item, quistleden::controls::UpdatePillControl& pill);

}  // namespace elvarossine::ui
