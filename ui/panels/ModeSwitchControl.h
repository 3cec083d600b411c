// The WIDTH panel's mode switch: three stacked pill-shaped segments "AUTO", "STEREO" and "MONO"
// bound to Width Mode; a click selects a segment.
#pragma once

#include <array>

#include "framework/graphics/IControl.h"

namespace width_panel {

class ModeSwitchControl : public iplug::igraphics::IControl {
 public:
  static constexpr int kNumSegments = 3;

  // text: the labels' style, its colour for the selected segment.
  ModeSwitchControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IText& text,
                    const iplug::igraphics::IColor& selectedOutline, const iplug::igraphics::IColor& selectedFill,
                    const iplug::igraphics::IColor& otherOutline, const iplug::igraphics::IColor& otherLabel);

  void Draw(iplug::igraphics::IGraphics& g) override;
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  // A double click is one click: the segment under it ends up selected, sent once.
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;

  iplug::igraphics::IRECT SegmentRect(int segment) const;
  int SelectedSegment() const;
  // The segment containing the point, or -1 (a gap, or outside).
  int SegmentAt(float x, float y) const;

 private:
  static constexpr std::array<const char*, kNumSegments> kLabels{"AUTO", "STEREO", "MONO"};
  iplug::igraphics::IText mLabelText;
  iplug::igraphics::IColor mSelectedOutline;
  iplug::igraphics::IColor mSelectedFill;
  iplug::igraphics::IColor mOtherOutline;
  iplug::igraphics::IColor mOtherLabel;
};

}  // namespace width_panel
