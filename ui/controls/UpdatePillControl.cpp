#include "ui/controls/UpdatePillControl.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "framework/graphics/IGraphics.h"
#include "updates/UpdateCheck.h"

namespace quistleden::controls {

using namespace iplug::igraphics;

namespace {
constexpr const char* kAvailableSuffix = " AVAILABLE";
// Room beside the text, as a fraction of the area's height (a third on each side).
constexpr float kPaddingOfHeight = 2.f / 3.f;
// The drawn body leaves this fraction of the height free above and below.
constexpr float kBodyInset = 0.1f;
// Corner radius as a fraction of the drawn body's height.
constexpr float kCornerOfBody = 1.f / 6.f;

IRECT BodyOf(const IRECT& pill) {
  const float inset = kBodyInset * pill.H();
  return IRECT(pill.L, pill.T + inset, pill.R, pill.B - inset);
}
}  // namespace

UpdatePillControl::UpdatePillControl(const IRECT& area, const UpdatePillStyle& style,
                                     quistleden::updates::UpdateCheck* updateCheck, LayoutHook layoutHook)
    : IControl(area), mStyle(style), mUpdateCheck(updateCheck), mLayoutHook(std::move(layoutHook)) {
  mText = style.text;
}

void UpdatePillControl::Relayout() {
  std::optional<quistleden::updates::UpdateInfo> update;
  if (mUpdateCheck) {
    // Held only for the copy: never while measuring, drawing or calling the hook.
    std::lock_guard<std::mutex> lock(mUpdateCheck->stateMutex);
    update = mUpdateCheck->publishedUpdate;
  }
  mLabel.clear();
  mUrl.clear();
  IRECT pill;
  if (update && GetUI()) {
    mLabel = update->version + kAvailableSuffix;
    mUrl = update->url;
    IRECT measured = mRECT;
    GetUI()->MeasureText(mText, mLabel.c_str(), measured);
    const float w = std::min(measured.W() + kPaddingOfHeight * mRECT.H(), mRECT.W());
    pill = IRECT(mRECT.R - w, mRECT.T, mRECT.R, mRECT.B);
  }
  if (!(pill == mPillRect)) {
    mPillRect = pill;
    if (mLayoutHook)
      mLayoutHook(mPillRect);
  }
}

bool UpdatePillControl::IsDirty() {
  if (!mUpdateCheck)
    return IControl::IsDirty();
  std::int32_t count = 0;
  {
    std::lock_guard<std::mutex> lock(mUpdateCheck->stateMutex);
    count = mUpdateCheck->changeCount;
  }
  if (count == mLastChangeCount)
    return IControl::IsDirty();
  mLastChangeCount = count;
  Relayout();
  return true;
}

void UpdatePillControl::Draw(IGraphics& g) {
  if (mPillRect.Empty())
    Relayout();
  if (mPillRect.Empty())
    return;
  const IRECT body = BodyOf(mPillRect);
  g.FillRoundRect(mHovered ? mStyle.hoverFillColor : mStyle.fillColor, body, kCornerOfBody * body.H(), &mBlend);
  g.DrawText(mText.WithFGColor(mStyle.textColor).WithAlign(EAlign::Center), mLabel.c_str(), body);
}

bool UpdatePillControl::IsHit(float x, float y) const { return !mPillRect.Empty() && mPillRect.Contains(x, y); }

void UpdatePillControl::OnMouseOver(float x, float y, const IMouseMod& mod) {
  const bool hovered = IsHit(x, y);
  if (hovered != mHovered) {
    mHovered = hovered;
    if (GetUI())
      GetUI()->SetMouseCursor(hovered ? ECursor::HAND : ECursor::ARROW);
    SetDirty(false);
  }
  IControl::OnMouseOver(x, y, mod);
}

void UpdatePillControl::OnMouseOut() {
  if (mHovered && GetUI())
    GetUI()->SetMouseCursor(ECursor::ARROW);
  mHovered = false;
  SetDirty(false);
  IControl::OnMouseOut();
}

void UpdatePillControl::OnMouseDown(float, float, const IMouseMod&) {
  if (!mUrl.empty() && GetUI())
    GetUI()->OpenURL(mUrl.c_str());
}

void UpdatePillControl::OnResize() { MeasureAgain(); }

void UpdatePillControl::SetText(const IText& text) {
  IControl::SetText(text);
  MeasureAgain();
}

void UpdatePillControl::MeasureAgain() {
  // Forgetting the old rectangle makes the layout hear of the new one even when it is the same;
  // a pill that was shown and now is not must be heard of too, or the title stays short.
  const bool wasShown = !mPillRect.Empty();
  mPillRect = IRECT();
  Relayout();
  if (wasShown && mPillRect.Empty() && mLayoutHook)
    mLayoutHook(mPillRect);
}

}  // namespace quistleden::controls
