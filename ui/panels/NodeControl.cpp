#include "ui/panels/NodeControl.h"

#include <algorithm>

#include "framework/IParam.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace smoother_panel {

using namespace iplug::igraphics;

NodeControl::NodeControl(const IRECT& bounds, int firstParam, int* selected)
    : IControl(bounds), mFirstParam(firstParam), mSelected(selected) {}

// For node index 1, Q is mFirstParam + 6 and depth is mFirstParam + 25. The six groups of four
// fill offsets 0 to 23, so the depth block starts right after them.
int NodeControl::NodeParam(int node, int field) const {
  if (field == kNodeFieldDepth)
    return mFirstParam + kNodeDepthOffset + node;
  return mFirstParam + kNodeParamStride * node + field;
}

double NodeControl::GetParamValue(int paramIdx) const {
  const IGraphicsDelegate* d = GetDelegate();
  const iplug::IParam* p = d ? d->GetParam(paramIdx) : nullptr;
  return p ? p->Value() : 0.0;
}

double NodeControl::ToNormalized(int paramIdx, double value) const {
  const IGraphicsDelegate* d = GetDelegate();
  const iplug::IParam* p = d ? d->GetParam(paramIdx) : nullptr;
  return p ? p->ToNormalized(value) : 0.0;
}

NodeControl::Shown NodeControl::CurrentShown() const {
  Shown shown;
  size_t i = 0;
  for (int node = 0; node < kNodeCount; ++node)
    for (int field : {kNodeFieldFreq, kNodeFieldThreshold, kNodeFieldQ, kNodeFieldOn, kNodeFieldDepth})
      shown.values[i++] = GetNodeValue(node, field);
  shown.selected = GetSelectedNode();
  return shown;
}

void NodeControl::OnDisplayFrame() {
  Shown now = CurrentShown();
  if (now == mShown)
    return;
  mShown = now;
  SetDirty(false);
}

// Clamping keeps a stored index outside 0 to 5 from addressing parameters of no node.
int NodeControl::GetSelectedNode() const { return mSelected ? std::clamp(*mSelected, 0, kNodeCount - 1) : 0; }

void NodeControl::SetSelectedNode(int node) {
  if (mSelected)
    *mSelected = node;
}

void NodeControl::ToggleNodeOn(int onParamIdx) {
  IGraphicsDelegate* d = GetDelegate();
  if (!d)
    return;
  // The begin and end calls must enclose the change so that the host sees one finished edit.
  d->BeginInformHostOfParamChangeFromUI(onParamIdx);
  d->SendParameterValueFromUI(onParamIdx, GetParamValue(onParamIdx) >= 0.5 ? 0.0 : 1.0);
  d->EndInformHostOfParamChangeFromUI(onParamIdx);
}

}  // namespace smoother_panel
