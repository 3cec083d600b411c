// A popup menu's items: text, flags (disabled, title, check mark, separator),
// a tag and an optional submenu. The graphics object draws and runs it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics {

class IPopupMenu {
 public:
  class Item {
   public:
    enum Flags { kNoFlags = 0, kDisabled = 1 << 0, kTitle = 1 << 1, kChecked = 1 << 2, kSeparator = 1 << 3 };

    Item(const char* str, int flags = kNoFlags, int tag = -1) : mText(str ? str : ""), mFlags(flags), mTag(tag) {}
    Item(const char* str, std::unique_ptr<IPopupMenu> submenu, int flags = kNoFlags)
        : mText(str ? str : ""), mFlags(flags), mSubmenu(std::move(submenu)) {}

    const char* GetText() const { return mText.c_str(); }
    int GetFlags() const { return mFlags; }
    int GetTag() const { return mTag; }
    bool GetEnabled() const { return !(mFlags & kDisabled); }
    bool GetChecked() const { return mFlags & kChecked; }
    bool GetIsTitle() const { return mFlags & kTitle; }
    bool GetIsSeparator() const { return mFlags & kSeparator; }
    bool GetIsChoosable() const { return GetEnabled() && !GetIsTitle() && !GetIsSeparator() && !mSubmenu; }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }

    void SetText(const char* str) { mText = str ? str : ""; }
    void SetTag(int tag) { mTag = tag; }
    void SetEnabled(bool on) { SetFlag(kDisabled, !on); }
    void SetChecked(bool on) { SetFlag(kChecked, on); }

   private:
    void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    std::string mText;
    int mFlags = kNoFlags;
    int mTag = -1;
    std::unique_ptr<IPopupMenu> mSubmenu;
  };

  explicit IPopupMenu(const char* rootTitle = "") : mRootTitle(rootTitle ? rootTitle : "") {}
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  // index -1 appends; returns the new item, owned by the menu.
  Item* AddItem(std::unique_ptr<Item> item, int index = -1);
  Item* AddItem(const char* str, int index = -1, int itemFlags = Item::kNoFlags);
  Item* AddItem(const char* str, std::unique_ptr<IPopupMenu> submenu, int index = -1);
  // Adopts a menu made with new, the way the framework's callers are used to.
  Item* AddItem(const char* str, IPopupMenu* submenu, int index = -1) {
    return AddItem(str, std::unique_ptr<IPopupMenu>(submenu), index);
  }
  Item* AddSeparator(int index = -1);

  // Removes every item; the chosen index goes back to none.
  void Clear();

  int NItems() const { return static_cast<int>(mItems.size()); }
  Item* GetItem(int index) const;
  const char* GetItemText(int index) const;
  void CheckItem(int index, bool checked);

  int GetChosenItemIdx() const { return mChosenItemIdx; }
  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  Item* GetChosenItem() const { return GetItem(mChosenItemIdx); }
  const char* GetRootTitle() const { return mRootTitle.c_str(); }

 private:
  std::string mRootTitle;
  std::vector<std::unique_ptr<Item>> mItems;
  int mChosenItemIdx = -1;
};

}  // namespace iplug::igraphics
