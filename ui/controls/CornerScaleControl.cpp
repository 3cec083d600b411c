#include "ui/controls/CornerScaleControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"

namespace elvarossine::ui {

using namespace iplug::igraphics;

CornerScaleControl::CornerScaleControl(const IRECT& bounds) : IControl(bounds) {}

void CornerScaleControl::Draw(IGraphics& g) {
  g.FillTriangle(mMouseIsOver ? mHoverColor : mColor, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B, &mBlend);
}

void CornerScaleControl::OnMouseDown(float, float, const IMouseMod&) {
  IGraphics* g = GetUI();
  if (!g)
    return;
  mStartWidth = std::trunc(static_cast<float>(g->Width()) * g->GetDrawScale());
  mDragOffset = 0.f;
}

void CornerScaleControl::OnMouseDrag(float, float, float dX, float dY, const IMouseMod&) {
  IGraphics* g = GetUI();
  if (!g)
    return;
  // The dominant direction by magnitude, so that a drag to the left or up shrinks the editor.
  const float delta = std::abs(dX) >= std::abs(dY) ? dX : dY;
  mDragOffset += delta * g->GetDrawScale();
  const float target = std::clamp((mStartWidth + mDragOffset) / mBaseWidth, mMinScale, mMaxScale);
  if (target != g->GetDrawScale())
    g->Resize(static_cast<int>(mBaseWidth), elvarossine::plugin::kEditorBaseHeight, target, true);
}

void CornerScaleControl::OnMouseDblClick(float, float, const IMouseMod&) {
  if (IGraphics* g = GetUI())
    g->Resize(static_cast<int>(mBaseWidth), elvarossine::plugin::kEditorBaseHeight, 1.f, true);
}

void CornerScaleControl::OnMouseOver(float x, float y, const IMouseMod& mod) {
  // Saves the cursor only on entry; repeated calls would otherwise store the resize cursor as the
  // one to restore.
  if (!mCursorSet) {
    if (IGraphics* g = GetUI()) {
      mPreviousCursor = static_cast<int>(g->SetMouseCursor(ECursor::SIZENWSE));
      mCursorSet = true;
    }
  }
  IControl::OnMouseOver(x, y, mod);
}

void CornerScaleControl::OnMouseOut() {
  if (mCursorSet) {
    if (IGraphics* g = GetUI())
      g->SetMouseCursor(static_cast<ECursor>(mPreviousCursor));
    mCursorSet = false;
  }
  IControl::OnMouseOut();
}

}  // namespace elvarossine::ui
