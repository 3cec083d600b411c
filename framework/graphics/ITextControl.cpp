/*
 * Draws a string over an optional background, and marks itself dirty only when the string really
 * changes.
 */
#include "framework/graphics/ITextControl.h"

#include "framework/graphics/IGraphics.h"

namespace iplug::igraphics {

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& BGColor)
    : ITextControl(bounds, kNoParameter, str, text, BGColor) {}

ITextControl::ITextControl(const IRECT& bounds, int paramIdx, const char* str, const IText& text, const IColor& BGColor)
    : IControl(bounds, paramIdx), mStr(str ? str : ""), mBGColor(BGColor) {
  // Assigned in the body because mText belongs to the base class and can't be initialised in this
  // list.
  mText = text;
}

void ITextControl::Draw(IGraphics& g) {
  if (mBGColor.A > 0)
    g.FillRect(mBGColor, mRECT, &mBlend);
  if (!mStr.empty())
    g.DrawText(mText, mStr.c_str(), mRECT, &mBlend);
}

void ITextControl::SetStr(const char* str) {
  // Null counts as empty text.
  const std::string s = str ? str : "";
  if (s != mStr) {
    mStr = s;
    SetDirty(false);
  }
}

}  // namespace iplug::igraphics
