/*
 * Lays out a row of chips that show node frequencies and handle selection and on/off clicks.
 * ChipRect serves both drawing and hit testing, while the node values and the shared selection
 * come from NodeControl. Nothing here marks the control dirty, because the base class asks for a
 * redraw on every frame.
 */
#include "ui/panels/NodeChipsControl.h"

#include "framework/NumberText.h"
#include "framework/graphics/IGraphics.h"

namespace smoother_panel {

using namespace iplug::igraphics;

namespace {
// Room around the strip for the selection ring (1 px out, 1 px wide, anti-aliased).
constexpr float kRingMargin = 2.f;
}  // namespace

// The base gets the padded rectangle to draw in; the mouse target is then set back to the unpadded
// strip, so the margin takes no clicks.
NodeChipsControl::NodeChipsControl(const IRECT& bounds, int firstParam, int* selected)
    : NodeControl(bounds.GetPadded(kRingMargin), firstParam, selected), mChipArea(bounds) {
  mTargetRECT = bounds;
}

// Pitch minus width leaves 6 between chips: chip 2 spans 100 to 144 from the strip's left edge.
IRECT NodeChipsControl::ChipRect(int chip) const {
  const float left = mChipArea.L + kChipPitch * static_cast<float>(chip);
  return IRECT(left, mChipArea.T, left + kChipWidth, mChipArea.B);
}

// 800 stays "800" and 2500 becomes "2.5k"; 2000 first becomes "2.0k" and is then shortened to
// "2k".
std::string NodeChipsControl::ChipLabel(double hz) {
  std::string label;
  if (hz < 1000.0)
    label = iplug::FormatFixed(hz, 0);
  else if (hz < 10000.0)
    label = iplug::FormatFixed(hz / 1000.0, 1) + "k";
  else
    label = iplug::FormatFixed(hz / 1000.0, 0) + "k";
  // A whole number of kilohertz reads without its ".0".
  if (label.size() > 3 && label.compare(label.size() - 3, 3, ".0k") == 0)
    label.replace(label.size() - 3, 3, "k");
  return label;
}

void NodeChipsControl::OnMouseDown(float x, float y, const IMouseMod& /*mod*/) {
  for (int i = 0; i < kNodeCount; ++i) {
    if (!ChipRect(i).Contains(x, y))
      continue;
    // Test against the old selection before changing it. The other way round, the first click on
    // an unselected chip would also toggle its node.
    if (i == GetSelectedNode())
      ToggleNodeOn(NodeParam(i, kNodeFieldOn));
    SetSelectedNode(i);
    return;
  }
}

void NodeChipsControl::Draw(IGraphics& g) {
  const float radius = mChipArea.H() / 2.f;
  const int selected = GetSelectedNode();
  for (int i = 0; i < kNodeCount; ++i) {
    const IRECT chip = ChipRect(i);
    const bool on = IsNodeOn(i);
    if (on)
      g.FillRoundRect(IColor(46, mAccent.R, mAccent.G, mAccent.B), chip, radius);
    g.DrawRoundRect(on ? mAccent : mOffFrame, chip, radius, nullptr, 1.f);
    if (i == selected)
      g.DrawRoundRect(mSelectionRing, chip.GetPadded(1.f), radius + 1.f, nullptr, 1.f);
    const std::string label = ChipLabel(GetNodeValue(i, kNodeFieldFreq));
    g.DrawText(mChipText.WithFGColor(on ? mOnTextColor : mOffTextColor), label.c_str(), chip);
  }
}

}  // namespace smoother_panel
