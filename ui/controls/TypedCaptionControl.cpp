/*
 * Carries the typing round trip of a value box: a left press opens a platform text entry filled
 * with the current display text, and the finished text goes to CommitTypedValue, which parses it
 * and informs the host. Drawing is left to the base caption, with only the text colour swapped
 * under the mouse.
 */
#include "ui/controls/TypedCaptionControl.h"

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"
#include "ui/controls/TypedValue.h"

namespace quistleden::controls::typed_value {

using namespace iplug::igraphics;

TypedCaptionControl::TypedCaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IText& entryText)
    : ICaptionControl(bounds, paramIdx, text, DEFAULT_BGCOLOR, true), mEntryText(entryText) {
  SetTextEntryLength(kEntryLength);
}

void TypedCaptionControl::OnMouseDown(float, float, const IMouseMod& mod) {
  if (!mod.L)
    return;
  IGraphics* g = GetUI();
  IGraphicsDelegate* d = GetDelegate();
  const int p = GetParamIdx();
  if (g == nullptr || d == nullptr || p < 0 || p >= d->NParams() || g->IsInPlatformTextEntry())
    return;
  const std::string initial = d->GetParamDisplayText(p, d->GetParamNormalized(p));
  const float cy = mRECT.MH();
  g->CreateTextEntry(*this, mEntryText, IRECT(mRECT.L, cy - 0.5f * kEntryHeight, mRECT.R, cy + 0.5f * kEntryHeight),
                     initial.c_str(), iplug::kNoValIdx);
}

// A quick second press counts as a plain one; if the first already opened the entry, the guard in
// OnMouseDown drops it.
void TypedCaptionControl::OnMouseDblClick(float x, float y, const IMouseMod& mod) { OnMouseDown(x, y, mod); }

void TypedCaptionControl::OnTextEntryCompletion(const char* str, int) {
  // Thousands are off here, so "2k" is read as 2.
  CommitTypedValue(*this, GetParamIdx(), str, false);
  SetDirty(false);
}

void TypedCaptionControl::Draw(IGraphics& g) {
  if (!mMouseIsOver) {
    ICaptionControl::Draw(g);
    return;
  }
  const IColor own = mText.mFGColor;
  // The base draws with mText, so the colour is lent for one call and put back; otherwise the
  // hover colour would stay.
  mText.mFGColor = mEntryText.mFGColor;
  ICaptionControl::Draw(g);
  mText.mFGColor = own;
}

}  // namespace quistleden::controls::typed_value
