#include "framework/graphics/IPopupMenu.h"

namespace iplug::igraphics {

IPopupMenu::Item* IPopupMenu::AddItem(std::unique_ptr<Item> item, int index) {
  // Taken before the move, which leaves item empty.
  Item* raw = item.get();
  // With three items, index 1 inserts before the second, while -1, 3 or more appends.
  if (index < 0 || index >= NItems())
    mItems.push_back(std::move(item));
  else
    mItems.insert(mItems.begin() + index, std::move(item));
  return raw;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* str, int index, int itemFlags) {
  return AddItem(std::make_unique<Item>(str, itemFlags), index);
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* str, std::unique_ptr<IPopupMenu> submenu, int index) {
  return AddItem(std::make_unique<Item>(str, std::move(submenu)), index);
}

IPopupMenu::Item* IPopupMenu::AddSeparator(int index) {
  return AddItem(std::make_unique<Item>("", Item::kSeparator), index);
}

void IPopupMenu::Clear() {
  mItems.clear();
  mChosenItemIdx = -1;
}

IPopupMenu::Item* IPopupMenu::GetItem(int index) const {
  if (index < 0 || index >= NItems())
    return nullptr;
  return mItems[static_cast<size_t>(index)].get();
}

const char* IPopupMenu::GetItemText(int index) const {
  const Item* item = GetItem(index);
  return item ? item->GetText() : "";
}

void IPopupMenu::CheckItem(int index, bool checked) {
  if (Item* item = GetItem(index))
    item->SetChecked(checked);
}

}  // namespace iplug::igraphics
