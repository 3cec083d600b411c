// The drawn popup menu: a column per open (sub)menu, hover opens submenus,
// long menus scroll (wheel, arrow strips, keys), a click outside dismisses.
#pragma once

#include <vector>

#include "framework/graphics/IGraphicsOverlay.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/IText.h"

namespace iplug::igraphics {

class PopupMenuOverlay : public IGraphicsOverlay {
 public:
  static constexpr float kItemHeight = 20.f;
  static constexpr float kSeparatorHeight = 9.f;
  static constexpr float kArrowStrip = 14.f;
  static constexpr float kMargin = 4.f;

  PopupMenuOverlay(IGraphics& g, IControl& owner, IPopupMenu& menu, const IRECT& anchor, int valIdx);

  EKind Kind() const override { return EKind::PopupMenu; }
  IControl* Owner() const override { return &mOwner; }
  IRECT Bounds() const override;
  void Draw(IGraphics& g) override;
  OverlayAction OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseMove(float x, float y, bool buttonDown) override;
  void OnMouseWheel(float x, float y, float d) override;
  OverlayAction OnKeyDown(const IKeyPress& key) override;
  OverlayAction Dismiss() override;

  // For tests: the rectangle of item i of column c as shown now (empty when scrolled away).
  IRECT ItemRect(int column, int item) const;
  int NColumns() const { return static_cast<int>(mColumns.size()); }
  bool IsScrollable(int column) const;

 private:
  struct Column {
    IPopupMenu* menu = nullptr;
    IRECT rect;            // outer rectangle
    float contentHeight = 0.f;
    float scroll = 0.f;
    int hover = -1;
  };

  void OpenColumn(IPopupMenu& menu, const IRECT& anchor, bool besideAnchor);
  void CloseColumnsAfter(int column);
  float ItemHeight(const IPopupMenu::Item& item) const;
  IRECT ViewRect(const Column& c) const;
  int HitItem(int column, float x, float y) const;
  void ScrollBy(Column& c, float d);
  void EnsureVisible(int column, int item);
  OverlayAction Choose(int column, int item);
  void MoveHover(int column, int step);

  IGraphics& mGraphics;
  IControl& mOwner;
  int mValIdx;
  IText mText;
  std::vector<Column> mColumns;
};

}  // namespace iplug::igraphics
