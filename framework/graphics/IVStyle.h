// Look of the vector controls (the knob): colours by role, label and value
// text, frame and shadow switches, and the fraction of the bounds the widget takes.
#pragma once

#include <array>

#include "framework/graphics/IText.h"

namespace iplug::igraphics {

// Bundles the look of a vector control into one value that is copied into each control. Colours
// are looked up by role, with the enumerators serving as array indices and the last one giving the
// array its size, so a new role must go before kNumVColors. The With methods return altered
// copies.
enum EVColor { kBG = 0, kFG, kPR, kFR, kHL, kSH, kX1, kX2, kX3, kNumVColors };

using IVColorSpec = std::array<IColor, kNumVColors>;

// The entries must follow the order of EVColor, since position alone ties a colour to its role.
inline constexpr IVColorSpec DEFAULT_COLOR_SPEC = {
    COLOR_TRANSPARENT,           // background
    COLOR_MID_GRAY,              // foreground (handle)
    COLOR_LIGHT_GRAY,            // pressed
    COLOR_DARK_GRAY,             // frame and pointer
    IColor(30, 255, 255, 255),   // highlight
    IColor(60, 0, 0, 0),         // shadow
    COLOR_RED,                   // extra 1: value arc
    COLOR_GREEN,                 // extra 2
    COLOR_BLUE,                  // extra 3
};

struct IVStyle {
  bool mShowLabel = true;
  bool mShowValue = true;
  IVColorSpec mColors = DEFAULT_COLOR_SPEC;
  // Top alignment for the label and bottom for the value push both texts to the outer edges, away
  // from the knob.
  IText mLabelText = IText(DEFAULT_TEXT_SIZE, EVAlign::Top);
  IText mValueText = IText(DEFAULT_TEXT_SIZE, EVAlign::Bottom);
  bool mHideCursor = true;
  bool mDrawFrame = true;
  bool mDrawShadows = true;
  float mFrameThickness = 1.f;
  float mShadowOffset = 3.f;
  // Scales the knob's square after label and value have taken their strips: 0.5 turns a side of 60
  // into 30.
  float mWidgetFrac = 1.f;

  const IColor& GetColor(EVColor c) const { return mColors[c]; }
  IVStyle WithShowLabel(bool v = true) const { IVStyle s(*this); s.mShowLabel = v; return s; }
  IVStyle WithShowValue(bool v = true) const { IVStyle s(*this); s.mShowValue = v; return s; }
  IVStyle WithColor(EVColor c, const IColor& col) const { IVStyle s(*this); s.mColors[c] = col; return s; }
  IVStyle WithHideCursor(bool v = true) const { IVStyle s(*this); s.mHideCursor = v; return s; }
  IVStyle WithDrawFrame(bool v = true) const { IVStyle s(*this); s.mDrawFrame = v; return s; }
  IVStyle WithDrawShadows(bool v = true) const { IVStyle s(*this); s.mDrawShadows = v; return s; }
  IVStyle WithWidgetFrac(float v) const { IVStyle s(*this); s.mWidgetFrac = v; return s; }
};

// Const rather than constexpr because the style holds IText members, whose constructor runs at
// start-up.
inline const IVStyle DEFAULT_STYLE{};

}  // namespace iplug::igraphics
