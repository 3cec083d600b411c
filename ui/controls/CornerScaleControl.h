// The small grip in the editor's bottom-right corner: dragging it scales the
// whole editor (0.75x to 2x), a double click returns to 1x.
#pragma once

#include "framework/graphics/IControl.h"
#include "plugin/ElvarossineConfig.h"

namespace elvarossine::ui {

class CornerScaleControl : public iplug::igraphics::IControl {
 public:
  static constexpr float kMinScale = 0.75f;
  static constexpr float kMaxScale = 2.0f;

  explicit CornerScaleControl(const iplug::igraphics::IRECT& bounds);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  float mBaseWidth = static_cast<float>(elvarossine::plugin::kEditorBaseWidth);
  float mMinScale = kMinScale;
  float mMaxScale = kMaxScale;
  iplug::igraphics::IColor mColor{36, 250, 250, 250};
  iplug::igraphics::IColor mHoverColor{90, 250, 250, 250};
  float mStartWidth = 0.f;
  float mDragOffset = 0.f;
  bool mCursorSet = false;
  int mPreviousCursor = 0;
};

}  // namespace elvarossine::ui
