// A text control that shows its parameter's display text, optionally followed by
// a blank and the parameter's label.
#pragma once

#include "framework/graphics/ITextControl.h"

namespace iplug::igraphics {

class ICaptionControl : public ITextControl {
 public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text = DEFAULT_TEXT, const IColor& BGColor = DEFAULT_BGCOLOR,
                  bool showParamLabel = true);

  void Draw(IGraphics& g) override;

  // The text the caption shows for its parameter's current value.
  std::string GetDisplayText() const;

 protected:
  bool mShowParamLabel;
};

}  // namespace iplug::igraphics
