/*
 * Assembles a panel knob from separate controls placed around one layout point: a ring knob, a
 * name text and a value caption that accepts typing. AddPanelKnob adds the preset bar offset and
 * passes finished rectangles to the two Attach functions, which add no offset. A caller using
 * those functions directly must therefore pass rectangles that already include it. Knob and
 * caption are tied together by nothing but the parameter index.
 */
#include "ui/panels/PanelKnob.h"

#include <memory>

#include "framework/graphics/ITextControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/controls/TypedCaptionControl.h"

namespace elvarossine::ui::panels {

using namespace iplug::igraphics;

namespace {
// The panels sit below the 32-unit preset bar.
constexpr float kPanelOffset = 32.f;
constexpr float kWidgetFraction = 0.92f;
constexpr float kGearing = 4.f;
constexpr float kTrackSize = 2.f;
constexpr IColor kKnobTrack(36, 250, 250, 250);
constexpr IColor kBright(255, 250, 250, 250);
constexpr IColor kDim(107, 250, 250, 250);
constexpr IColor kEntryBackground(255, 30, 30, 30);

const IText kNameText(13.5f, kBright, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kCaptionText(12.5f, kDim, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kCaptionEntryText(12.5f, kBright, "Roboto-Regular", EAlign::Center, EVAlign::Middle, 0.f, kEntryBackground,
                              kBright);
}  // namespace

// The accent goes into kX1 and the other colours are fixed, so two knobs styled here differ in
// nothing but that one colour.
IVStyle MakePanelKnobStyle(const IColor& accent) {
  return DEFAULT_STYLE.WithColor(kBG, COLOR_TRANSPARENT)
      .WithDrawFrame(false)
      .WithDrawShadows(false)
      .WithShowLabel(false)
      .WithShowValue(false)
      .WithColor(kFG, IColor(255, 19, 19, 19))
      .WithColor(kPR, IColor(255, 34, 34, 34))
      .WithColor(kFR, IColor(255, 250, 250, 250))
      .WithColor(kX1, accent)
      .WithHideCursor(false)
      .WithWidgetFrac(kWidgetFraction);
}

// The anchor is on the same scale as the travel limits passed beside it, -135 to 135.
void AttachPanelRingKnob(IGraphics& g, int paramIdx, const IRECT& rect, const IColor& accent, float anchor) {
  g.AttachControl(std::make_unique<quistleden::controls::RingKnobControl>(
      rect, paramIdx, "", MakePanelKnobStyle(accent), false, false, -135.f, 135.f, anchor, EDirection::Vertical, kGearing,
      kTrackSize, kKnobTrack));
}

void AttachPanelValueCaption(IGraphics& g, int paramIdx, const IRECT& rect) {
  g.AttachControl(
      std::make_unique<quistleden::controls::typed_value::TypedCaptionControl>(rect, paramIdx, kCaptionText, kCaptionEntryText));
}

void AddPanelKnob(IGraphics& g, int paramIdx, float x, float y, float d, float labelY, const char* name,
                  const IColor& accent) {
  const float cy = y + kPanelOffset;
  // With x = 100, y = 50 and d = 40, cy is 82 and the square runs from (80, 62) to (120, 102).
  AttachPanelRingKnob(g, paramIdx, IRECT(x - 0.5f * d, cy - 0.5f * d, x + 0.5f * d, cy + 0.5f * d), accent, -135.f);
  // With labelY = 80, the name spans 112 to 128 and the caption 130 to 144, leaving a gap of 2.
  const float ly = labelY + kPanelOffset;
  g.AttachControl(std::make_unique<ITextControl>(IRECT(x - 40.f, ly, x + 40.f, ly + 16.f), name, kNameText, COLOR_TRANSPARENT));
  AttachPanelValueCaption(g, paramIdx, IRECT(x - 40.f, ly + 18.f, x + 40.f, ly + 32.f));
}

}  // namespace elvarossine::ui::panels
