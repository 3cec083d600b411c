// The drawn single-line text entry: UTF-8 text with caret and selection,
// Enter commits, Escape cancels, a click outside commits.
#pragma once

#include <string>

#include "framework/graphics/IGraphicsOverlay.h"
#include "framework/graphics/IText.h"

namespace iplug::igraphics {

class TextEntryOverlay : public IGraphicsOverlay {
 public:
  TextEntryOverlay(IGraphics& g, IControl& owner, const IText& text, const IRECT& bounds, const char* str, int valIdx,
                   int maxChars);

  EKind Kind() const override { return EKind::TextEntry; }
  IControl* Owner() const override { return &mOwner; }
  IRECT Bounds() const override { return mRect.GetPadded(2.f); }
  void Draw(IGraphics& g) override;
  OverlayAction OnMouseDown(float x, float y, const IMouseMod& mod) override;
  OverlayAction OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseMove(float x, float y, bool buttonDown) override;
  OverlayAction OnKeyDown(const IKeyPress& key) override;
  OverlayAction Dismiss() override { return Commit(); }

  size_t SelectionStart() const { return std::min(mAnchor, mCaret); }
  size_t SelectionEnd() const { return std::max(mAnchor, mCaret); }

 private:
  OverlayAction Commit();
  void Insert(const std::string& typed);
  void DeleteSelection();
  float TextOriginX() const;
  float PrefixWidth(size_t bytes) const;
  size_t PositionAt(float x) const;

  // Held by reference, like the owner below, so both must outlive the overlay.
  IGraphics& mGraphics;
  IControl& mOwner;
  IText mText;
  IRECT mRect;
  std::string mStr;
  int mValIdx;
  size_t mMaxChars;
  size_t mCaret = 0;
  size_t mAnchor = 0;
  bool mSelecting = false;
};

}  // namespace iplug::igraphics
