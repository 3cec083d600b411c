// The common base of the three controls that edit the six smoother nodes (the
// display, the node readout and the node chips): where a node's parameters are,
// their current values, and the selected node that all three share.
#pragma once

#include <array>

#include "dsp/SmootherSettings.h"
#include "framework/graphics/IControl.h"

namespace smoother_panel {

// Which value of a node a parameter holds; depth lies in a block of its own.
enum NodeField { kNodeFieldDepth = -1, kNodeFieldFreq = 0, kNodeFieldThreshold = 1, kNodeFieldQ = 2, kNodeFieldOn = 3 };

inline constexpr int kNodeCount = static_cast<int>(elvarossine::dsp::kSmootherNodeCount);
inline constexpr int kNodeParamStride = 4;
// Offset from node 1's frequency to node 1's depth.
inline constexpr int kNodeDepthOffset = 24;

class NodeControl : public iplug::igraphics::IControl {
 public:
  // firstParam: node 1's frequency parameter; selected: the plug-in's selected-node index,
  // which outlives the control so that an editor rebuild keeps the selection.
  NodeControl(const iplug::igraphics::IRECT& bounds, int firstParam, int* selected);

  // Node values change from anywhere (host, presets, the other node controls) without reaching
  // this control, which binds no parameter: each frame compares them and the selected node with
  // what was drawn and marks the control dirty when they differ.
  void OnDisplayFrame() override;

  // The parameter index of a node's value.
  int NodeParam(int node, int field) const;
  // The parameter's current value in its own units; 0 for a parameter the delegate lacks.
  double GetParamValue(int paramIdx) const;
  double GetNodeValue(int node, int field) const { return GetParamValue(NodeParam(node, field)); }
  // Normalised value of a plain value of the parameter (0 without the parameter).
  double ToNormalized(int paramIdx, double value) const;
  bool IsNodeOn(int node) const { return GetNodeValue(node, kNodeFieldOn) > 0.5; }

  int GetSelectedNode() const;
  void SetSelectedNode(int node);

  // One complete host gesture flipping a node's On parameter.
  void ToggleNodeOn(int onParamIdx);

 protected:
  int mFirstParam;
  int* mSelected;

 private:
  // Every node value (four fields and depth per node) and the selected node, as last seen.
  struct Shown {
    std::array<double, kNodeCount * (kNodeParamStride + 1)> values{};
    int selected = -1;
    bool operator==(const Shown&) const = default;
  };
  Shown CurrentShown() const;
  Shown mShown;
};

}  // namespace smoother_panel
