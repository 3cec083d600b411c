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

  using NodeControl::NodeControl;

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
};

}  // namespace smoother_panel
