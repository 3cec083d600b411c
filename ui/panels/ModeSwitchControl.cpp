#include "ui/panels/ModeSwitchControl.h"

#include "framework/graphics/IGraphics.h"

namespace width_panel {

using namespace iplug::igraphics;

ModeSwitchControl::ModeSwitchControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& selectedOutline,
                                     const IColor& selectedFill, const IColor& otherOutline, const IColor& otherLabel)
    : IControl(bounds, paramIdx),
      mLabelText(text),
      mSelectedOutline(selectedOutline),
      mSelectedFill(selectedFill),
      mOtherOutline(otherOutline),
      mOtherLabel(otherLabel) {}

// The gap is 6/90 of the height and the segments share the rest. A height of 90 gives gaps of 6
// and segments of 26, with tops at 0, 32 and 64.
IRECT ModeSwitchControl::SegmentRect(int segment) const {
  const float h = mRECT.H();
  const float gap = h * 6.f / 90.f;
  const float s = (h - 2.f * gap) / 3.f;
  const float top = mRECT.T + static_cast<float>(segment) * (s + gap);
  return IRECT(mRECT.L, top, mRECT.R, top + s);
}

// Adding 0.5 before truncation rounds to the nearest segment: 0.3 gives 1.1 and so segment 1.
int ModeSwitchControl::SelectedSegment() const { return static_cast<int>(2.0 * GetValue() + 0.5); }

void ModeSwitchControl::Draw(IGraphics& g) {
  const int selected = SelectedSegment();
  for (int i = 0; i < kNumSegments; ++i) {
    const IRECT r = SegmentRect(i);
    const float radius = 0.5f * r.H();
    const bool on = i == selected;
    if (on)
      g.FillRoundRect(mSelectedFill, r, radius);
    g.DrawRoundRect(on ? mSelectedOutline : mOtherOutline, r, radius, nullptr, 1.f);
    g.DrawText(on ? mLabelText : mLabelText.WithFGColor(mOtherLabel), kLabels[static_cast<size_t>(i)], r);
  }
}

int ModeSwitchControl::SegmentAt(float x, float y) const {
  for (int i = 0; i < kNumSegments; ++i)
    if (SegmentRect(i).Contains(x, y))
      return i;
  return -1;
}

void ModeSwitchControl::OnMouseDown(float x, float y, const IMouseMod&) {
  if (const int i = SegmentAt(x, y); i >= 0) {
    SetValue(0.5 * i);
    SetDirty(true);
  }
}

void ModeSwitchControl::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  if (const int i = SegmentAt(x, y); i >= 0 && i != SelectedSegment())
    OnMouseDown(x, y, mod);
}

}  // namespace width_panel
