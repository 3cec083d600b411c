// Text style: font id, size, colours and alignment inside a rectangle.
#pragma once

#include <cstring>

#include "framework/graphics/IGraphicsTypes.h"

namespace iplug::igraphics {

// Describes how a text looks as a plain value: drawing code takes an IText by reference, and the
// With methods derive variants from an existing one. Text is centred both ways unless a caller
// says otherwise, and the text entry colours are kept apart from the colour of the drawn text.
enum class EAlign { Near, Center, Far };
enum class EVAlign { Top, Middle, Bottom };

inline constexpr float DEFAULT_TEXT_SIZE = 14.f;
inline constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
inline constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;
inline constexpr const char* DEFAULT_FONT = "Roboto-Regular";

struct IText {
  static constexpr int kMaxFontId = 64;

  IText(float size, const IColor& color, const char* fontID = nullptr, EAlign align = EAlign::Center,
        EVAlign valign = EVAlign::Middle, float angle = 0.f, const IColor& textEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR,
        const IColor& textEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR)
      : mSize(size), mFGColor(color), mAlign(align), mVAlign(valign), mAngle(angle), mTextEntryBGColor(textEntryBGColor),
        mTextEntryFGColor(textEntryFGColor) {
    // A null id selects DEFAULT_FONT here, because SetFont itself needs a real string.
    SetFont(fontID ? fontID : DEFAULT_FONT);
  }
  explicit IText(float size = DEFAULT_TEXT_SIZE, EVAlign valign = EVAlign::Middle, const IColor& color = DEFAULT_TEXT_FGCOLOR)
      : IText(size, color, nullptr, EAlign::Center, valign) {}

  void SetFont(const char* fontID) {
    std::strncpy(mFont, fontID, kMaxFontId - 1);
    mFont[kMaxFontId - 1] = '\0';
  }
  IText WithFGColor(const IColor& c) const { IText t(*this); t.mFGColor = c; return t; }
  IText WithSize(float s) const { IText t(*this); t.mSize = s; return t; }
  IText WithAlign(EAlign a) const { IText t(*this); t.mAlign = a; return t; }
  IText WithTEColors(const IColor& bg, const IColor& fg) const {
    IText t(*this);
    t.mTextEntryBGColor = bg;
    t.mTextEntryFGColor = fg;
    return t;
  }

  // Held inside the struct, so a copy doesn't depend on the caller's string.
  char mFont[kMaxFontId] = {};
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;
};

// Cannot be constexpr, since the constructor calls strncpy; inline gives all includers the same
// object.
inline const IText DEFAULT_TEXT{};

}  // namespace iplug::igraphics
