/*
 * Builds the caption from its parameter again on each draw, so the string held by the base class
 * is overwritten before ITextControl::Draw paints it.
 */
#include "framework/graphics/ICaptionControl.h"

#include "framework/graphics/IGraphicsDelegate.h"

namespace iplug::igraphics {

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& BGColor, bool showParamLabel)
    : ITextControl(bounds, paramIdx, "", text, BGColor), mShowParamLabel(showParamLabel) {}

std::string ICaptionControl::GetDisplayText() const {
  IGraphicsDelegate* d = GetDelegate();
  const int p = GetParamIdx();
  // A caption that is unattached, unbound or bound past the delegate's parameters shows nothing.
  if (!d || p < 0 || p >= d->NParams())
    return {};
  std::string s = d->GetParamDisplayText(p, GetValue());
  if (mShowParamLabel) {
    const std::string label = d->GetParamLabel(p);
    if (!label.empty())
      s += " " + label;
  }
  return s;
}

void ICaptionControl::Draw(IGraphics& g) {
  mStr = GetDisplayText();
  ITextControl::Draw(g);
}

}  // namespace iplug::igraphics
