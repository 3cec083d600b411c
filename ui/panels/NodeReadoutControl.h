// The SMOOTHER title row's node readout: the selected node's name and its
// frequency, threshold, Q and depth, each of which opens a field to type a new
// value into.
#pragma once

#include <array>
#include <string>

#include "framework/graphics/IText.h"
#include "ui/panels/NodeControl.h"

namespace smoother_panel {

struct NodeColumn {
  NodeField field;
  float x;  // from the control's left edge
  float width;
};

inline constexpr std::array<NodeColumn, 4> kNodeColumns{{{kNodeFieldFreq, 56.f, 62.f},
                                                         {kNodeFieldThreshold, 124.f, 50.f},
                                                         {kNodeFieldQ, 180.f, 40.f},
                                                         {kNodeFieldDepth, 222.f, 44.f}}};

class NodeReadoutControl : public NodeControl {
 public:
  static constexpr int kEntryLength = 16;
  static constexpr float kMinEntryHalfWidth = 32.f;

  using NodeControl::NodeControl;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  // The cell whose frame holds the point, or -1.
  int HitTestColumn(float x, float y) const;
  std::string GetColumnText(int node, int cell) const;
  iplug::igraphics::IRECT CellTextRect(int cell) const;
  iplug::igraphics::IRECT CellFrameRect(int cell) const;
  // Where the entry of a cell opens: at least 64 wide, centred on the cell's frame.
  iplug::igraphics::IRECT EntryRect(int cell) const;
  int GetHoverColumn() const { return mHoverColumn; }
  int GetEntryParam() const { return mEntryParam; }

  iplug::igraphics::IText mTitleText{12.f, iplug::igraphics::IColor(107, 250, 250, 250), "Roboto-Regular",
                                     iplug::igraphics::EAlign::Near};
  iplug::igraphics::IText mCellText{12.f, iplug::igraphics::IColor(255, 250, 250, 250), "Roboto-Regular",
                                    iplug::igraphics::EAlign::Near};
  iplug::igraphics::IColor mHoverFrame{56, 250, 250, 250};
  iplug::igraphics::IText mEntryText{mCellText.WithTEColors(iplug::igraphics::IColor(255, 30, 30, 30),
                                                            iplug::igraphics::IColor(255, 250, 250, 250))};

 private:
  // The framed cell under the mouse; a change redraws the control.
  void SetHoverColumn(int column);

  int mHoverColumn = -1;
  int mEntryParam = -1;
  bool mEntryAllowK = false;
};

}  // namespace smoother_panel
