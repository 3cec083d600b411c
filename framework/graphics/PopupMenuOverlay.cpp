/*
 * Runs a cascading menu as a stack of columns: the first shows the root menu, each later one a
 * submenu of the column before it. Mouse input is tested from the last column back to the first,
 * while keys go to the last one. Rows have no stored positions; drawing, hit tests and scrolling
 * each add up item heights from the column's scroll offset, so they must agree on ViewRect and
 * ItemHeight. Choosing or dismissing closes the overlay with a closure that reports to the owning
 * control. The menus are held by pointer and must outlive both the overlay and that closure.
 */
#include "framework/graphics/PopupMenuOverlay.h"

#include <algorithm>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"

namespace iplug::igraphics {

namespace {
constexpr IColor kMenuFill(250, 28, 28, 30);
constexpr IColor kMenuFrame(255, 70, 70, 74);
constexpr IColor kMenuText(255, 235, 235, 235);
constexpr IColor kMenuDim(255, 120, 120, 124);
constexpr IColor kMenuHover(255, 58, 92, 140);
constexpr IColor kMenuSeparator(255, 62, 62, 66);
constexpr float kTextPad = 8.f;
constexpr float kCheckColumn = 16.f;
constexpr float kSubmenuColumn = 14.f;
constexpr float kMinWidth = 80.f;
constexpr float kWheelRows = 3.f;
}  // namespace

PopupMenuOverlay::PopupMenuOverlay(IGraphics& g, IControl& owner, IPopupMenu& menu, const IRECT& anchor, int valIdx)
    : mGraphics(g), mOwner(owner), mValIdx(valIdx), mText(12.f, kMenuText, "Roboto-Regular", EAlign::Near) {
  // Clears the choice left from an earlier showing, so a dismissed menu does not still carry it.
  menu.SetChosenItemIdx(-1);
  OpenColumn(menu, anchor, false);
}

float PopupMenuOverlay::ItemHeight(const IPopupMenu::Item& item) const {
  return item.GetIsSeparator() ? kSeparatorHeight : kItemHeight;
}

// Must stay the same test as in ViewRect, or the arrows would be drawn and clicked where no strip
// was reserved. The 0.01 absorbs float rounding.
bool PopupMenuOverlay::IsScrollable(int column) const {
  const Column& c = mColumns[static_cast<size_t>(column)];
  return c.contentHeight > c.rect.H() - 2.f * kMargin + 0.01f;
}

// The part of a column where rows show. A column 208 high leaves 200 inside the margins; if the
// content is taller than that, the two arrow strips reduce it to 172.
IRECT PopupMenuOverlay::ViewRect(const Column& c) const {
  IRECT v = c.rect.GetPadded(-kMargin);
  if (c.contentHeight > v.H() + 0.01f) {
    v.T += kArrowStrip;
    v.B -= kArrowStrip;
  }
  return v;
}

// Sizes a column to its widest item, places it by the anchor and pushes it on the stack. The root
// opens below its anchor and is at least as wide; a submenu opens beside the parent row.
void PopupMenuOverlay::OpenColumn(IPopupMenu& menu, const IRECT& anchor, bool besideAnchor) {
  const float editorW = static_cast<float>(mGraphics.Width());
  const float editorH = static_cast<float>(mGraphics.Height());
  float textW = 0.f;
  float contentH = 0.f;
  for (int i = 0; i < menu.NItems(); ++i) {
    const IPopupMenu::Item& item = *menu.GetItem(i);
    contentH += ItemHeight(item);
    IRECT r(0, 0, editorW, kItemHeight);
    textW = std::max(textW, mGraphics.MeasureText(mText, item.GetText(), r));
  }
  float w = std::max(kMinWidth, textW + 2.f * kTextPad + kCheckColumn + kSubmenuColumn + 2.f * kMargin);
  if (!besideAnchor)
    w = std::max(w, anchor.W());
  w = std::min(w, editorW);
  const float maxH = editorH - 2.f * kMargin;
  // Thirty plain items in an editor 400 high need 608 but get 392. The view is then 356 high and
  // the scroll runs from 0 to 244.
  const float h = std::min(contentH + 2.f * kMargin, maxH);

  float x, y;
  if (besideAnchor) {
    x = anchor.R;
    // No room on the right: flip to the left of the parent, or to the editor's left edge if that
    // does not fit either.
    if (x + w > editorW)
      x = std::max(0.f, anchor.L - w);
    // Raised by the margin so that the first row lines up with the parent row.
    y = anchor.T - kMargin;
  } else {
    x = std::min(anchor.L, editorW - w);
    y = anchor.B;
    // Prefers the space above the anchor, else rests on the bottom margin. With an editor 400
    // high, an anchor from 350 to 370 and a menu 108 high, 478 is too low, so y becomes 242.
    if (y + h > editorH)
      y = (anchor.T - h >= 0.f) ? anchor.T - h : editorH - kMargin - h;
  }
  x = std::max(0.f, x);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  y = std::clamp(y, kMargin, std::max(kMargin, editorH - kMargin - h));

  Column c;
  c.menu = &menu;
  c.rect = IRECT(x, y, x + w, y + h);
  c.contentHeight = contentH;
  // This may reallocate mColumns, so a Column reference taken before the call must not be used
  // after it.
  mColumns.push_back(c);
}

// Shrinking a vector does not reallocate, so references to the columns that remain stay valid;
// OnMouseMove and OnMouseWheel rely on this.
void PopupMenuOverlay::CloseColumnsAfter(int column) {
  if (static_cast<int>(mColumns.size()) > column + 1)
    mColumns.resize(static_cast<size_t>(column + 1));
}

IRECT PopupMenuOverlay::Bounds() const {
  IRECT u;
  for (const Column& c : mColumns)
    u = u.Union(c.rect);
  return u;
}

IRECT PopupMenuOverlay::ItemRect(int column, int item) const {
  if (column < 0 || column >= NColumns())
    return IRECT();
  const Column& c = mColumns[static_cast<size_t>(column)];
  const IRECT v = ViewRect(c);
  float y = v.T - c.scroll;
  for (int i = 0; i < c.menu->NItems(); ++i) {
    const float h = ItemHeight(*c.menu->GetItem(i));
    if (i == item) {
      const IRECT r(v.L, y, v.R, y + h);
      // A row cut by the edge of the view counts as not shown; the tolerance lets rows that fit
      // exactly pass.
      if (r.T < v.T - 0.01f || r.B > v.B + 0.01f)
        return IRECT();
      return r;
    }
    y += h;
  }
  return IRECT();
}

// Gives -1 over margins and arrow strips, but separators, titles and disabled items do count as
// hits; callers sort those out. Each row includes its top edge and not its bottom one, so a shared
// edge belongs to one row.
int PopupMenuOverlay::HitItem(int column, float x, float y) const {
  const Column& c = mColumns[static_cast<size_t>(column)];
  const IRECT v = ViewRect(c);
  if (!v.Contains(x, y))
    return -1;
  float top = v.T - c.scroll;
  for (int i = 0; i < c.menu->NItems(); ++i) {
    const float h = ItemHeight(*c.menu->GetItem(i));
    if (y >= top && y < top + h)
      return i;
    top += h;
  }
  return -1;
}

void PopupMenuOverlay::ScrollBy(Column& c, float d) {
  const float view = ViewRect(c).H();
  c.scroll = std::clamp(c.scroll + d, 0.f, std::max(0.f, c.contentHeight - view));
}

// Scrolls by the least amount that shows the item. In a view 100 high, item 7 of 20-unit rows
// spans 140 to 160, so a scroll of 0 becomes 60.
void PopupMenuOverlay::EnsureVisible(int column, int item) {
  Column& c = mColumns[static_cast<size_t>(column)];
  const IRECT v = ViewRect(c);
  float top = 0.f;
  for (int i = 0; i < item; ++i)
    top += ItemHeight(*c.menu->GetItem(i));
  const float h = ItemHeight(*c.menu->GetItem(item));
  if (top < c.scroll)
    c.scroll = top;
  else if (top + h > c.scroll + v.H())
    c.scroll = top + h - v.H();
  // A step of zero just clamps the new offset to the valid range.
  ScrollBy(c, 0.f);
}

void PopupMenuOverlay::Draw(IGraphics& g) {
  for (int ci = 0; ci < NColumns(); ++ci) {
    const Column& c = mColumns[static_cast<size_t>(ci)];
    g.FillRoundRect(kMenuFill, c.rect, 3.f);
    g.DrawRoundRect(kMenuFrame, c.rect.GetPadded(-0.5f), 3.f);
    const IRECT v = ViewRect(c);
    if (IsScrollable(ci)) {
      const float cx = c.rect.MW();
      const IColor up = c.scroll > 0.f ? kMenuText : kMenuDim;
      const IColor down = c.scroll < c.contentHeight - v.H() - 0.01f ? kMenuText : kMenuDim;
      g.FillTriangle(up, cx - 5.f, v.T - 4.f, cx + 5.f, v.T - 4.f, cx, v.T - 10.f);
      g.FillTriangle(down, cx - 5.f, v.B + 4.f, cx + 5.f, v.B + 4.f, cx, v.B + 10.f);
    }
    g.PushClip(v);
    float y = v.T - c.scroll;
    for (int i = 0; i < c.menu->NItems(); ++i) {
      const IPopupMenu::Item& item = *c.menu->GetItem(i);
      const float h = ItemHeight(item);
      const IRECT r(v.L, y, v.R, y + h);
      // Advanced before the skips below, so hidden rows and separators still take up their height.
      y += h;
      if (r.B < v.T || r.T > v.B)
        continue;
      if (item.GetIsSeparator()) {
        g.FillRect(kMenuSeparator, IRECT(r.L + 4.f, r.MH() - 0.5f, r.R - 4.f, r.MH() + 0.5f));
        continue;
      }
      const bool enabled = item.GetEnabled() && !item.GetIsTitle();
      if (i == c.hover && enabled)
        g.FillRoundRect(kMenuHover, r.GetPadded(-1.f), 2.f);
      const IColor col = enabled ? kMenuText : kMenuDim;
      if (item.GetChecked()) {
        const float x0 = r.L + 5.f, ym = r.MH();
        g.DrawLine(col, x0, ym, x0 + 3.5f, ym + 3.5f, nullptr, 1.6f);
        g.DrawLine(col, x0 + 3.5f, ym + 3.5f, x0 + 10.f, ym - 4.f, nullptr, 1.6f);
      }
      g.DrawText(mText.WithFGColor(col), item.GetText(),
                 IRECT(r.L + kCheckColumn + kTextPad - 4.f, r.T, r.R - kSubmenuColumn, r.B));
      if (item.GetSubmenu())
        g.FillTriangle(col, r.R - 11.f, r.MH() - 4.f, r.R - 11.f, r.MH() + 4.f, r.R - 5.f, r.MH());
    }
    g.PopClip();
  }
}

// An enabled item with a submenu opens it and is not itself chosen. Other items must be choosable,
// or the menu stays open.
OverlayAction PopupMenuOverlay::Choose(int column, int item) {
  IPopupMenu* menu = mColumns[static_cast<size_t>(column)].menu;
  const IPopupMenu::Item* it = menu->GetItem(item);
  if (!it)
    return OverlayAction::Stay();
  if (it->GetSubmenu() && it->GetEnabled()) {
    // Columns to the right go first, so the new one lands directly after its parent.
    CloseColumnsAfter(column);
    mColumns[static_cast<size_t>(column)].hover = item;
    OpenColumn(*it->GetSubmenu(), ItemRect(column, item), true);
    return OverlayAction::Stay();
  }
  if (!it->GetIsChoosable())
    return OverlayAction::Stay();
  // The index is set on the menu that holds the item, and the owner receives that menu, which may
  // be a submenu and not the root.
  menu->SetChosenItemIdx(item);
  IControl* owner = &mOwner;
  const int valIdx = mValIdx;
  return OverlayAction::Close([owner, menu, valIdx] { owner->OnPopupMenuSelection(menu, valIdx); });
}

OverlayAction PopupMenuOverlay::OnMouseDown(float x, float y, const IMouseMod&) {
  // Later columns are drawn on top, so they get the click first where columns overlap.
  for (int ci = NColumns() - 1; ci >= 0; --ci) {
    Column& c = mColumns[static_cast<size_t>(ci)];
    if (!c.rect.Contains(x, y))
      continue;
    // A click above or below the view scrolls by one plain row.
    if (IsScrollable(ci)) {
      const IRECT v = ViewRect(c);
      if (y < v.T) {
        ScrollBy(c, -kItemHeight);
        return OverlayAction::Stay();
      }
      if (y >= v.B) {
        ScrollBy(c, kItemHeight);
        return OverlayAction::Stay();
      }
    }
    const int item = HitItem(ci, x, y);
    if (item < 0)
      return OverlayAction::Stay();
    return Choose(ci, item);
  }
  return Dismiss();
}

void PopupMenuOverlay::OnMouseMove(float x, float y, bool) {
  for (int ci = NColumns() - 1; ci >= 0; --ci) {
    Column& c = mColumns[static_cast<size_t>(ci)];
    if (!c.rect.Contains(x, y))
      continue;
    const int item = HitItem(ci, x, y);
    // An unchanged row returns early, so moving within it does not close and reopen its submenu.
    // Outside all columns nothing changes and the submenus stay open.
    if (item == c.hover)
      return;
    c.hover = item;
    CloseColumnsAfter(ci);
    if (item >= 0) {
      const IPopupMenu::Item* it = c.menu->GetItem(item);
      if (it->GetSubmenu() && it->GetEnabled())
        OpenColumn(*it->GetSubmenu(), ItemRect(ci, item), true);
    }
    return;
  }
}

void PopupMenuOverlay::OnMouseWheel(float x, float y, float d) {
  for (int ci = NColumns() - 1; ci >= 0; --ci) {
    Column& c = mColumns[static_cast<size_t>(ci)];
    if (c.rect.Contains(x, y)) {
      // Submenus close because the row they were opened beside is about to move.
      CloseColumnsAfter(ci);
      // A d of 1 moves the content by 60 units, towards the top of the menu.
      ScrollBy(c, -d * kWheelRows * kItemHeight);
      return;
    }
  }
}

// Finds the next selectable row and wraps round: with five items, stepping up from 0 gives (0 - 1
// + 5) % 5 = 4. With no hover it starts at the first or last row. At most n tries are made, so a
// menu with nothing selectable leaves the hover alone.
void PopupMenuOverlay::MoveHover(int column, int step) {
  Column& c = mColumns[static_cast<size_t>(column)];
  const int n = c.menu->NItems();
  int i = c.hover;
  for (int k = 0; k < n; ++k) {
    i = (i < 0) ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    const IPopupMenu::Item* it = c.menu->GetItem(i);
    if (!it->GetIsSeparator() && it->GetEnabled() && !it->GetIsTitle()) {
      c.hover = i;
      EnsureVisible(column, i);
      return;
    }
  }
}

OverlayAction PopupMenuOverlay::OnKeyDown(const IKeyPress& key) {
  // At least 0: the constructor opens the root, and CloseColumnsAfter is not called with a
  // negative index.
  const int last = NColumns() - 1;
  Column& c = mColumns[static_cast<size_t>(last)];
  switch (key.vk) {
    case kVK_ESCAPE:
      if (last > 0) {
        CloseColumnsAfter(last - 1);
        return OverlayAction::Stay();
      }
      return Dismiss();
    case kVK_LEFT:
      if (last > 0)
        CloseColumnsAfter(last - 1);
      return OverlayAction::Stay();
    case kVK_DOWN:
      MoveHover(last, 1);
      return OverlayAction::Stay();
    case kVK_UP:
      MoveHover(last, -1);
      return OverlayAction::Stay();
    case kVK_RIGHT:
      if (c.hover >= 0 && c.menu->GetItem(c.hover)->GetSubmenu())
        return Choose(last, c.hover);
      return OverlayAction::Stay();
    case kVK_RETURN:
      if (c.hover >= 0)
        return Choose(last, c.hover);
      return OverlayAction::Stay();
    default:
      return OverlayAction::Stay();
  }
}

// The owner is told of a dismissal too, with a null menu in place of a choice.
OverlayAction PopupMenuOverlay::Dismiss() {
  IControl* owner = &mOwner;
  const int valIdx = mValIdx;
  return OverlayAction::Close([owner, valIdx] { owner->OnPopupMenuSelection(nullptr, valIdx); });
}

}  // namespace iplug::igraphics
