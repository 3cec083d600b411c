/*
 * Edits one line of UTF-8 text in place over a control. mCaret and mAnchor are byte offsets into
 * mStr that must sit on code-point boundaries; the text between them is the selection, and equal
 * offsets mean none. Drawing and mouse hits share TextOriginX and PrefixWidth, so a click finds
 * the caret position that is seen. Return or a click outside commits the text to the owner, while
 * Escape closes without calling it.
 */
#include "framework/graphics/TextEntryOverlay.h"

#include <algorithm>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/Utf8.h"

namespace iplug::igraphics {

namespace {
constexpr float kPad = 3.f;
constexpr IColor kSelection(255, 58, 92, 140);
constexpr IColor kFrame(255, 90, 120, 170);
}  // namespace

// A null string counts as empty, and a limit of zero or less becomes 1024. The limit counts code
// points, not bytes.
TextEntryOverlay::TextEntryOverlay(IGraphics& g, IControl& owner, const IText& text, const IRECT& bounds, const char* str,
                                   int valIdx, int maxChars)
    : mGraphics(g), mOwner(owner), mText(text), mRect(bounds), mStr(utf8::SanitizeTyped(str ? str : "")), mValIdx(valIdx),
      mMaxChars(maxChars > 0 ? static_cast<size_t>(maxChars) : 1024) {
  // Over-long prefilled text is cut at the limit, on a code-point boundary.
  if (utf8::CountCodePoints(mStr) > mMaxChars) {
    size_t pos = 0;
    for (size_t n = 0; n < mMaxChars; ++n)
      pos = utf8::Next(mStr, pos);
    mStr.resize(pos);
  }
  // Everything is selected at first, so typing replaces the old text.
  mAnchor = 0;
  mCaret = mStr.size();
}

float TextEntryOverlay::PrefixWidth(size_t bytes) const {
  if (bytes == 0)
    return 0.f;
  const std::string prefix = mStr.substr(0, bytes);
  IRECT r = mRect;
  return mGraphics.MeasureText(mText.WithAlign(EAlign::Near), prefix.c_str(), r);
}

// Text that fits follows its alignment. Longer text starts at the left and shifts just enough to
// show the caret: with 100 units available and the caret at 130, it moves 30 to the left.
float TextEntryOverlay::TextOriginX() const {
  const float full = PrefixWidth(mStr.size());
  const float avail = mRect.W() - 2.f * kPad;
  if (full > avail) {
    // Keep the caret in view.
    const float caretX = PrefixWidth(mCaret);
    return mRect.L + kPad - std::max(0.f, caretX - avail);
  }
  switch (mText.mAlign) {
    case EAlign::Near: return mRect.L + kPad;
    case EAlign::Far: return mRect.R - kPad - full;
    case EAlign::Center:
    default: return mRect.MW() - 0.5f * full;
  }
}

// Picks the code-point boundary nearest to x; on a tie the earlier one wins. Whole prefixes are
// measured, as in Draw, so the result matches the drawn text.
size_t TextEntryOverlay::PositionAt(float x) const {
  const float x0 = TextOriginX();
  size_t best = 0;
  float bestDist = std::abs(x - x0);
  for (size_t pos = utf8::Next(mStr, 0); pos <= mStr.size(); pos = utf8::Next(mStr, pos)) {
    const float d = std::abs(x - (x0 + PrefixWidth(pos)));
    if (d < bestDist) {
      best = pos;
      bestDist = d;
    }
    // Ends the loop at the end of the string, whatever Next returns there.
    if (pos == mStr.size())
      break;
  }
  return best;
}

void TextEntryOverlay::Draw(IGraphics& g) {
  g.FillRect(mText.mTextEntryBGColor, mRect);
  g.DrawRect(kFrame, mRect.GetPadded(-0.5f));
  g.PushClip(mRect.GetPadded(-1.f));
  const float x0 = TextOriginX();
  const float h = mText.mSize * 1.25f;
  const float top = mRect.MH() - 0.5f * h;
  if (SelectionStart() != SelectionEnd()) {
    const float a = x0 + PrefixWidth(SelectionStart());
    const float b = x0 + PrefixWidth(SelectionEnd());
    g.FillRect(kSelection, IRECT(a, top, b, top + h));
  }
  // Drawn with Near alignment because x0 already includes the control's own alignment.
  const IText t = mText.WithAlign(EAlign::Near).WithFGColor(mText.mTextEntryFGColor);
  g.DrawText(t, mStr.c_str(), IRECT(x0, mRect.T, x0 + PrefixWidth(mStr.size()) + mRect.W(), mRect.B));
  const float cx = x0 + PrefixWidth(mCaret);
  g.FillRect(mText.mTextEntryFGColor, IRECT(cx, top, cx + 1.f, top + h));
  g.PopClip();
}

OverlayAction TextEntryOverlay::Commit() {
  IControl* owner = &mOwner;
  // Copied into the closure, which holds nothing that belongs to the overlay.
  const std::string text = mStr;
  const int valIdx = mValIdx;
  return OverlayAction::Close([owner, text, valIdx] { owner->OnTextEntryCompletion(text.c_str(), valIdx); });
}

OverlayAction TextEntryOverlay::OnMouseDown(float x, float y, const IMouseMod& mod) {
  if (!mRect.Contains(x, y))
    return Commit();
  mCaret = PositionAt(x);
  // With mod.S set the anchor stays, so the click extends the selection.
  if (!mod.S)
    mAnchor = mCaret;
  mSelecting = true;
  return OverlayAction::Stay();
}

OverlayAction TextEntryOverlay::OnMouseUp(float, float, const IMouseMod&) {
  mSelecting = false;
  return OverlayAction::Stay();
}

void TextEntryOverlay::OnMouseMove(float x, float, bool buttonDown) {
  // Dragging moves the caret alone; the anchor from the press marks the other end.
  if (mSelecting && buttonDown)
    mCaret = PositionAt(x);
}

// Without a selection this erases zero bytes and leaves the caret where it is.
void TextEntryOverlay::DeleteSelection() {
  const size_t a = SelectionStart();
  const size_t b = SelectionEnd();
  mStr.erase(a, b - a);
  mCaret = mAnchor = a;
}

void TextEntryOverlay::Insert(const std::string& typed) {
  // Cleaned before anything is deleted, so input with nothing usable in it does not wipe the
  // selection.
  const std::string clean = utf8::SanitizeTyped(typed);
  if (clean.empty())
    return;
  DeleteSelection();
  // Counted after the deletion, so replaced text frees its room: with a limit of 5 and "hello"
  // selected, "abcdefg" goes in as "abcde". The min keeps the unsigned subtraction from wrapping.
  const size_t room = mMaxChars - std::min(mMaxChars, utf8::CountCodePoints(mStr));
  size_t take = 0;
  for (size_t n = 0; n < room && take < clean.size(); ++n)
    take = utf8::Next(clean, take);
  mStr.insert(mCaret, clean, 0, take);
  mCaret += take;
  mAnchor = mCaret;
}

OverlayAction TextEntryOverlay::OnKeyDown(const IKeyPress& key) {
  const bool hasSelection = SelectionStart() != SelectionEnd();
  switch (key.vk) {
    case kVK_RETURN: return Commit();
    case kVK_ESCAPE: return OverlayAction::Close();
    case kVK_BACK:
      if (hasSelection)
        DeleteSelection();
      else if (mCaret > 0) {
        const size_t p = utf8::Prev(mStr, mCaret);
        mStr.erase(p, mCaret - p);
        mCaret = mAnchor = p;
      }
      return OverlayAction::Stay();
    case kVK_DELETE:
      if (hasSelection)
        DeleteSelection();
      else if (mCaret < mStr.size())
        mStr.erase(mCaret, utf8::Next(mStr, mCaret) - mCaret);
      mAnchor = mCaret;
      return OverlayAction::Stay();
    case kVK_LEFT:
      // A plain move with a selection collapses it to the near end and goes no further: with bytes
      // 1 to 3 selected, left gives 1 and right gives 3. With key.S the caret moves and the anchor
      // stays.
      if (hasSelection && !key.S)
        mCaret = SelectionStart();
      else
        mCaret = utf8::Prev(mStr, mCaret);
      if (!key.S)
        mAnchor = mCaret;
      return OverlayAction::Stay();
    case kVK_RIGHT:
      if (hasSelection && !key.S)
        mCaret = SelectionEnd();
      else
        mCaret = utf8::Next(mStr, mCaret);
      if (!key.S)
        mAnchor = mCaret;
      return OverlayAction::Stay();
    case kVK_HOME:
    // There is a single line, so up and down go to its start and end.
    case kVK_UP:
      mCaret = 0;
      if (!key.S)
        mAnchor = mCaret;
      return OverlayAction::Stay();
    case kVK_END:
    case kVK_DOWN:
      mCaret = mStr.size();
      if (!key.S)
        mAnchor = mCaret;
      return OverlayAction::Stay();
    default: break;
  }
  // With key.C set and key.A clear nothing is typed: "a" or "A" selects everything, and other keys
  // are swallowed. With both set, the text is inserted as usual.
  if (key.C && !key.A) {
    if (key.utf8 == "a" || key.utf8 == "A") {
      mAnchor = 0;
      mCaret = mStr.size();
    }
    return OverlayAction::Stay();
  }
  if (!key.utf8.empty())
    Insert(key.utf8);
  return OverlayAction::Stay();
}

}  // namespace iplug::igraphics
