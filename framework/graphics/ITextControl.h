// A text in a rectangle over an optional background colour.
#pragma once

#include <string>

#include "framework/graphics/IControl.h"

namespace iplug::igraphics {

inline constexpr IColor DEFAULT_BGCOLOR = COLOR_TRANSPARENT;

class ITextControl : public IControl {
 public:
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = DEFAULT_TEXT,
               const IColor& BGColor = DEFAULT_BGCOLOR);

  void Draw(IGraphics& g) override;

  virtual void SetStr(const char* str);
  const char* GetStr() const { return mStr.c_str(); }

 protected:
  // For subclasses bound to a parameter.
  ITextControl(const IRECT& bounds, int paramIdx, const char* str, const IText& text, const IColor& BGColor);

  std::string mStr;
  IColor mBGColor;
};

}  // namespace iplug::igraphics
