// Text styles and colours that the stage panels' layout gives its own controls (the panel
// controls bring theirs). All text is white at a few opacities on the dark panel, so the accent
// is the only colour on screen.
#pragma once

#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IText.h"
#include "framework/graphics/IVStyle.h"

namespace elvarossine::ui::stage_panels {

using iplug::igraphics::EAlign;
using iplug::igraphics::EVAlign;
using iplug::igraphics::IColor;
using iplug::igraphics::IText;
using iplug::igraphics::IVStyle;

inline constexpr const char* kRegularFont = "Roboto-Regular";
inline constexpr const char* kTitleFont = "RobotoCondensed-Bold";

// White at the opacities the panels use.
inline constexpr IColor kBright(255, 250, 250, 250);
inline constexpr IColor kDim(107, 250, 250, 250);
inline constexpr IColor kKnobTrack(36, 250, 250, 250);
inline constexpr IColor kDivider(18, 250, 250, 250);
// Dims a stage that is off (and everything while bypassed) without hiding what it shows.
inline constexpr IColor kShade(173, 20, 20, 20);
inline constexpr IColor kEntryBackground(255, 30, 30, 30);

inline IText PanelText(float size, const IColor& color, EAlign align, const char* font = kRegularFont) {
  return IText(size, color, font, align, EVAlign::Middle);
}

// Panel titles.
inline IText TitleStyle() { return PanelText(19.f, kBright, EAlign::Near, kTitleFont); }
// Stage pills.
inline IText PillStyle() { return PanelText(11.f, kBright, EAlign::Center); }
// "NODES", a caption over the chips.
inline IText CaptionLeftStyle() { return PanelText(12.f, kDim, EAlign::Near); }
// Knob names, values and the typed entry of a value.
inline IText KnobNameStyle() { return PanelText(13.5f, kBright, EAlign::Center); }
inline IText KnobValueStyle() { return PanelText(12.5f, kDim, EAlign::Center); }
inline IText KnobEntryStyle() {
  return PanelText(12.5f, kBright, EAlign::Center).WithTEColors(kEntryBackground, kBright);
}

// The ring knobs: no frame, shadow, label or value of their own (the layout puts the name and the
// typed caption under them); the value arc in the accent.
inline IVStyle KnobStyle(const IColor& accent) {
  using namespace iplug::igraphics;
  return DEFAULT_STYLE.WithShowLabel(false)
      .WithShowValue(false)
      .WithDrawFrame(false)
      .WithDrawShadows(false)
      .WithHideCursor(false)
      .WithColor(kBG, COLOR_TRANSPARENT)
      .WithColor(kFG, IColor(255, 19, 19, 19))
      .WithColor(kPR, IColor(255, 34, 34, 34))
      .WithColor(kFR, kBright)
      .WithColor(kX1, accent)
      .WithWidgetFrac(0.92f);
}

}  // namespace elvarossine::ui::stage_panels
