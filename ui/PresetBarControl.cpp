// The preset bar's geometry, drawing and name fitting.
#include "ui/PresetBarControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"

namespace quistleden::controls {

using namespace iplug::igraphics;

namespace {

// Computes the bar's rectangles, paints them and shortens the preset name to its field.
// LayoutParts is the one source of geometry for both drawing and hit testing, so a part is pressed
// where it is seen. Draw combines those rectangles with the current edit state and the hover zone,
// and hands each part's flags to the small drawing helpers. These only paint: a dimmed part is
// refused by the click handling, not here.
constexpr float kNameFieldWidth = 210.f;
constexpr float kLabelWidth = 120.f;
constexpr float kButtonWidth = 3.4f;   // in part heights
constexpr float kButtonGap = 0.16f;    // in part heights
constexpr float kArrowGlyph = 0.44f;   // share of an arrow part its triangle spans
constexpr float kIconGlyph = 0.46f;    // share of the settings part its bars span
constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr const char* kModifiedMark = "*";

// The margin above and below the parts: a bar 40 high gives 7.2, which leaves parts 25.6 high. Low
// bars keep at least 2 units.
float Inset(const IRECT& r) { return std::max(2.f, 0.18f * r.H()); }

// In UTF-8 the bytes after a lead byte have the top bits 10. Of the ellipsis bytes E2 80 A6, the
// last two match and E2 does not.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Removes the last whole UTF-8 character: its continuation bytes and the lead byte before them.
void PopLastCharacter(std::string& s) {
  while (!s.empty() && IsContinuationByte(s.back()))
    s.pop_back();
  // The loop can empty a string made only of continuation bytes, and pop_back on an empty string
  // is undefined.
  if (!s.empty())
    s.pop_back();
}

}  // namespace

PresetBarControl::PresetBarControl(const IRECT& bounds, PresetBarStyle style, PresetBarCallbacks callbacks,
                                   SettingsFunc onSettings)
    : IControl(bounds), mStyle(std::move(style)), mCallbacks(std::move(callbacks)), mOnSettings(std::move(onSettings)) {}

// Works inward from both ends: the settings part is set from the right, the others run from the
// left, and the name field takes up the slack. Without a settings hook that part stays an empty
// rectangle, which HitTest skips.
std::array<IRECT, PresetBarControl::kNumParts> PresetBarControl::LayoutParts() const {
  const IRECT& r = mRECT;
  const float e = Inset(r);
  const float f = r.H() - 2.f * e;
  const float top = r.T + e;
  const float bottom = r.B - e;
  std::array<IRECT, kNumParts> parts{};

  float m = r.R - mStyle.mPadRight;
  if (mOnSettings) {
    // The blank space beside the bars inside their square part. Shifting the part right by it puts
    // the bars, not the part's edge, on the padding line: with f = 20 the shift is 5.4, and the
    // 9.2 wide bars end exactly at m.
    const float c = (f * (1.f - kIconGlyph)) * 0.5f;
    parts[kPartSettings] = IRECT(m - f + c, top, m + c, bottom);
    m = parts[kPartSettings].L - 0.5f * f;
  }

  // The same alignment on the left, so that the arrow's tip rather than its part starts at the
  // padding.
  float x0 = r.L + mStyle.mPadLeft - (f * (1.f - kArrowGlyph)) * 0.5f;
  if (!mStyle.mLabel.empty())
    x0 += kLabelWidth * mStyle.mScale;

  // Everything beside the name field: two arrows, the half-height gap after them, three buttons
  // and the two gaps between those, 13.02 f in all. The steps of x below must add up to the same
  // sum.
  const float u = 2.f * f + 0.5f * f + 3.f * (kButtonWidth * f) + 2.f * (kButtonGap * f);
  // With scale 1 and f = 20, u is 260.4: 600 units of room give the full 210, and 400 give 139.6.
  // The field never gets narrower than f, even when the buttons then run past m.
  const float w = std::max(f, std::min(kNameFieldWidth * mStyle.mScale + u, m - x0) - u);

  float x = x0;
  parts[kPartPrevious] = IRECT(x, top, x + f, bottom);
  x += f;
  parts[kPartName] = IRECT(x, top, x + w, bottom);
  x += w;
  parts[kPartNext] = IRECT(x, top, x + f, bottom);
  x += f + 0.5f * f;
  parts[kPartSave] = IRECT(x, top, x + kButtonWidth * f, bottom);
  x += kButtonWidth * f + kButtonGap * f;
  parts[kPartSaveAs] = IRECT(x, top, x + kButtonWidth * f, bottom);
  x += kButtonWidth * f + kButtonGap * f;
  parts[kPartDelete] = IRECT(x, top, x + kButtonWidth * f, bottom);
  return parts;
}

void PresetBarControl::Draw(IGraphics& g) {
  // The first draw may come before any mouse event, and the arrows need mHasEntries to be filled
  // in.
  if (!mEntriesBuilt)
    RebuildEntries();
  const EditState state = CurrentEditState();
  const auto parts = LayoutParts();
  const IRECT& r = mRECT;

  g.FillRect(mStyle.mBarColor, r, &mBlend);
  g.FillRect(mStyle.mLineColor, IRECT(r.L, r.B - 1.f, r.R, r.B), &mBlend);

  if (!mStyle.mLabel.empty()) {
    const IRECT labelRect(r.L + mStyle.mPadLeft, r.T, parts[kPartPrevious].L, r.B);
    g.DrawText(mStyle.mText.WithFGColor(mStyle.mDimColor).WithAlign(EAlign::Near), mStyle.mLabel.c_str(), labelRect,
               &mBlend);
  }

  // Name field.
  const IRECT& field = parts[kPartName];
  const float radius = 0.25f * field.H();
  // Fill, hover tint and frame are painted in this order so that the tint does not cover the
  // frame.
  g.FillRoundRect(mStyle.mFieldColor, field, radius, &mBlend);
  if (mHoverZone == kZoneName)
    g.FillRoundRect(mStyle.mHoverColor, field, radius, &mBlend);
  g.DrawRoundRect(mStyle.mFrameColor, field, radius, &mBlend, 1.f);
  const float e = Inset(r);
  const IRECT textRect(field.L + e, field.T, field.R - e, field.B);
  if (state.name.empty()) {
    g.DrawText(mStyle.mText.WithFGColor(mStyle.mDimColor), "no preset", textRect, &mBlend);
  } else {
    std::string suffix;
    float width = textRect.W();
    if (mCallbacks.isModified && mCallbacks.isModified()) {
      suffix = kModifiedMark;
      IRECT measured = textRect;
      // Room for the mark is taken off before the name is fitted, and the mark is added
      // afterwards, so a shortened name still shows it. With 190 units and a mark 6 wide, the name
      // gets 184.
      width -= g.MeasureText(mStyle.mText, suffix.c_str(), measured);
    }
    const std::string shown = FitText(g, mStyle.mText, state.name, width) + suffix;
    g.DrawText(mStyle.mText.WithFGColor(mStyle.mTextColor), shown.c_str(), textRect, &mBlend);
  }

  DrawArrow(g, parts[kPartPrevious], true, mHoverZone == kZonePrevious, mHasEntries);
  DrawArrow(g, parts[kPartNext], false, mHoverZone == kZoneNext, mHasEntries);
  DrawButton(g, parts[kPartSave], "Save", mHoverZone == kZoneSave, state.editable, false);
  DrawButton(g, parts[kPartSaveAs], "Save as", mHoverZone == kZoneSaveAs, true, false);
  DrawButton(g, parts[kPartDelete], state.armed ? "Sure?" : "Delete", mHoverZone == kZoneDelete, state.editable,
             state.armed);
  if (mOnSettings)
    DrawMenuIcon(g, parts[kPartSettings], mHoverZone == kZoneSettings);
}

void PresetBarControl::DrawArrow(IGraphics& g, const IRECT& r, bool pointsLeft, bool hovered, bool enabled) {
  if (hovered && enabled)
    g.FillRoundRect(mStyle.mHoverColor, r, 0.25f * r.H(), &mBlend);
  const float cx = r.MW();
  const float cy = r.MH();
  const float dx = 0.5f * kArrowGlyph * r.W();
  const float dy = 0.26f * r.H();
  // The triangle is centred in its part: in a part 20 wide starting at 0, the left arrow has its
  // back at 14.4 and its tip at 5.6.
  const float back = pointsLeft ? cx + dx : cx - dx;
  const float tip = pointsLeft ? cx - dx : cx + dx;
  g.FillTriangle(enabled ? mStyle.mTextColor : mStyle.mDimColor, back, cy - dy, back, cy + dy, tip, cy, &mBlend);
}

void PresetBarControl::DrawButton(IGraphics& g, const IRECT& r, const char* label, bool hovered, bool enabled,
                                  bool warn) {
  const float radius = 0.25f * r.H();
  g.FillRoundRect(mStyle.mFieldColor, r, radius, &mBlend);
  if (hovered && enabled)
    g.FillRoundRect(mStyle.mHoverColor, r, radius, &mBlend);
  g.DrawRoundRect(warn ? mStyle.mWarnColor : mStyle.mFrameColor, r, radius, &mBlend, 1.f);
  // Disabled wins over the warning for the text colour, while the frame follows the warning alone.
  const IColor& color = !enabled ? mStyle.mDimColor : (warn ? mStyle.mWarnColor : mStyle.mTextColor);
  g.DrawText(mStyle.mText.WithFGColor(color), label, r, &mBlend);
}

void PresetBarControl::DrawMenuIcon(IGraphics& g, const IRECT& r, bool hovered) {
  if (hovered)
    g.FillRoundRect(mStyle.mHoverColor, r, 0.25f * r.H(), &mBlend);
  // The bars scale with the part but stay at least one unit thick, so they do not fade away in a
  // low bar.
  const float t = std::max(1.f, 0.085f * r.H());
  const float cx = r.MW();
  const float cy = r.MH();
  const float half = 0.5f * kIconGlyph * r.W();
  const IColor& color = hovered ? mStyle.mTextColor : mStyle.mDimColor;
  for (float y : {cy - 0.21f * r.H(), cy, cy + 0.21f * r.H()})
    g.FillRoundRect(color, IRECT(cx - half, y - 0.5f * t, cx + half, y + 0.5f * t), 0.5f * t, &mBlend);
}

// Draw calls this on every pass, so an unchanged name with a width within half a unit of the last
// one skips the measuring. The font is not part of the cache key, so callers must keep to one text
// style. The returned reference holds until the next call.
const std::string& PresetBarControl::FitText(IGraphics& g, const IText& text, const std::string& str, float maxWidth) {
  if (str == mFitText && std::abs(maxWidth - mFitWidth) < 0.5f)
    return mFitResult;
  mFitText = str;
  mFitWidth = maxWidth;
  IRECT measured = mRECT;
  if (maxWidth >= g.MeasureText(text, str.c_str(), measured)) {
    mFitResult = str;
    return mFitResult;
  }
  std::string work = str;
  while (!work.empty()) {
    PopLastCharacter(work);
    const std::string candidate = work + kEllipsis;
    // MeasureText writes the text's bounds into the rectangle it is given, so each round starts
    // from a fresh one.
    measured = mRECT;
    if (g.MeasureText(text, candidate.c_str(), measured) <= maxWidth) {
      mFitResult = candidate;
      return mFitResult;
    }
  }
  // Reached when not even the ellipsis alone fits; it is returned all the same, so a name too long
  // for its field does not turn into nothing.
  mFitResult = kEllipsis;
  return mFitResult;
}

}  // namespace quistleden::controls
