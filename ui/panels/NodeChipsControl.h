// Six buttons under the SMOOTHER knobs, labelled with the node frequencies: a
// click selects a node, a click on the selected one switches it on or off.
#pragma once

#include <string>

#include "framework/graphics/IText.h"
#include "ui/panels/NodeControl.h"

namespace smoother_panel {

class NodeChipsControl : public NodeControl {
 public:
  static constexpr float kChipWidth = 44.f;
  static constexpr float kChipPitch = 50.f;

  // bounds: the strip of six chips, which is also where the control takes the mouse; it draws
  // into a slightly larger area so that the selected chip's outer ring is not cut off.
  NodeChipsControl(const iplug::igraphics::IRECT& bounds, int firstParam, int* selected);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  iplug::igraphics::IRECT ChipRect(int chip) const;
  // The chip's label for a node frequency: 800, 2.5k, 2k, 20k.
  static std::string ChipLabel(double hz);

  iplug::igraphics::IText mChipText{11.5f, iplug::igraphics::IColor(255, 250, 250, 250), "Roboto-Regular"};
  iplug::igraphics::IColor mAccent{255, 250, 250, 250};
  iplug::igraphics::IColor mOffFrame{56, 250, 250, 250};
  iplug::igraphics::IColor mSelectionRing{255, 250, 250, 250};
  iplug::igraphics::IColor mOnTextColor{255, 250, 250, 250};
  iplug::igraphics::IColor mOffTextColor{107, 250, 250, 250};

 private:
  iplug::igraphics::IRECT mChipArea;
};

}  // namespace smoother_panel
