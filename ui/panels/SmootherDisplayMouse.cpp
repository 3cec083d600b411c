// Node editing on the smoother display. Every change reaches the host as an edit
// gesture of the node's parameters; the display keeps no node values of its own
// and shows the parameters as they stand on the next frame.
#include <algorithm>
#include <cmath>

#include "framework/IParam.h"
#include "framework/graphics/IGraphicsDelegate.h"
#include "ui/panels/SmootherDisplayControl.h"

namespace smoother_panel {

using namespace iplug::igraphics;

namespace {
// A press hits a node within this squared distance (18 px).
constexpr float kHitRadiusSquared = 324.f;
// Movement that starts a frequency/threshold drag, px.
constexpr float kDeadZone = 3.f;
// Vertical travel across a parameter's whole normalised range, px.
constexpr float kVerticalTravel = 200.f;
constexpr double kWheelQFactor = 1.1;
// Pads the 4 px slider to a 14 px target. The rows are 22 px apart, so the padded areas do not
// overlap.
constexpr float kRowGrab = 5.f;
// Threshold steps of a drag, dB.
constexpr double kThresholdStepsPerDb = 2.0;
}  // namespace

// Beginning and ending a gesture both take their parameters from here, which keeps the host's
// begin and end calls paired. The first entry is also the one whose start value BeginNodeDrag
// stores.
int SmootherDisplayControl::GestureParams(int kind, int node, int (&params)[2]) const {
  switch (kind) {
    case kDragFreqThreshold:
      params[0] = NodeParam(node, kNodeFieldFreq);
      params[1] = NodeParam(node, kNodeFieldThreshold);
      return 2;
    case kDragQ:
    case kDragBoxQ: params[0] = NodeParam(node, kNodeFieldQ); return 1;
    case kDragDepth:
    case kDragBoxDepth: params[0] = NodeParam(node, kNodeFieldDepth); return 1;
    default: return 0;
  }
}

int SmootherDisplayControl::HitTestNode(float x, float y) const {
  const int selected = GetSelectedNode();
  int best = -1;
  float bestD2 = kHitRadiusSquared;
  for (int k = 0; k < kNodeCount; ++k) {
    float nx = 0.f, ny = 0.f;
    NodeCentre(k, nx, ny);
    float d2 = (ny - y) * (ny - y) + (nx - x) * (nx - x);
    // Favours the selected node when handles lie at nearly the same distance. Other exact ties go
    // to the lower index, because the comparison below is strict.
    if (k == selected)
      d2 -= 1.f;
    if (d2 < bestD2) {
      bestD2 = d2;
      best = k;
    }
  }
  return best;
}

// Opens the host gesture that EndNodeDrag closes, so kind and node must stay unchanged in between.
// The stored start value serves the Q and depth drags; box rows and frequency/threshold drags work
// from the mouse position instead.
void SmootherDisplayControl::BeginNodeDrag(int node, int kind, float y) {
  mDragKind = kind;
  mDragStartY = y;
  mDragNode = node;
  int params[2] = {-1, -1};
  const int n = GestureParams(kind, node, params);
  mDragStartNorm = n > 0 ? ToNormalized(params[0], GetParamValue(params[0])) : 0.0;
  if (IGraphicsDelegate* d = GetDelegate())
    for (int i = 0; i < n; ++i)
      d->BeginInformHostOfParamChangeFromUI(params[i]);
}

void SmootherDisplayControl::SetValueFromBoxRow(int kind, float x) {
  if (mBoxedNode < 0)
    return;
  const IRECT track = BoxRowRect(kind);
  // The position sets the value directly: 33 px into the 66 px track gives 0.5. The clamp covers
  // presses in the padding beside the track.
  const double t = std::clamp(static_cast<double>((x - track.L) / (track.R - track.L)), 0.0, 1.0);
  const int param = NodeParam(mBoxedNode, kind == kDragBoxQ ? kNodeFieldQ : kNodeFieldDepth);
  if (IGraphicsDelegate* d = GetDelegate())
    d->SendParameterValueFromUI(param, t);
}

void SmootherDisplayControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  // The box is drawn over the nodes, so it is tested first, and a press inside it never reaches a
  // handle underneath, even when it misses both sliders.
  if (mBoxedNode >= 0) {
    const IRECT box = ReadoutBoxRect();
    if (box.Contains(x, y)) {
      for (int kind : {kDragBoxQ, kDragBoxDepth}) {
        if (BoxRowRect(kind).GetPadded(kRowGrab).Contains(x, y)) {
          BeginNodeDrag(mBoxedNode, kind, y);
          SetValueFromBoxRow(kind, x);
          break;
        }
      }
      return;
    }
    // A press outside closes the box and carries on, so the same click can still pick a node.
    mBoxedNode = -1;
  }
  const int k = HitTestNode(x, y);
  if (k < 0)
    return;
  SetSelectedNode(k);
  // The right button is tested before the modifiers, and it opens the box without starting a
  // gesture.
  if (mod.R) {
    mBoxedNode = k;
    return;
  }
  if (mod.S) {
    ToggleNodeOn(NodeParam(k, kNodeFieldOn));
    return;
  }
  if (mod.A) {
    BeginNodeDrag(k, kDragQ, y);
    return;
  }
  if (mod.C) {
    BeginNodeDrag(k, kDragDepth, y);
    return;
  }
  float nx = 0.f, ny = 0.f;
  NodeCentre(k, nx, ny);
  mDragMoved = false;
  mDragStartX = x;
  // Remembers where on the handle the press landed, so the node does not jump to centre itself
  // under the mouse when the drag begins.
  mGrabOffsetX = x - nx;
  mGrabOffsetY = y - ny;
  BeginNodeDrag(k, kDragFreqThreshold, y);
}

void SmootherDisplayControl::OnMouseDrag(float x, float y, float /*dX*/, float /*dY*/, const IMouseMod& /*mod*/) {
  IGraphicsDelegate* d = GetDelegate();
  if (!d)
    return;
  switch (mDragKind) {
    case kDragQ:
    case kDragDepth: {
      int params[2] = {-1, -1};
      GestureParams(mDragKind, mDragNode, params);
      const double norm = std::clamp((mDragStartY - y) / kVerticalTravel + mDragStartNorm, 0.0, 1.0);
      d->SendParameterValueFromUI(params[0], norm);
      return;
    }
    case kDragBoxQ:
    case kDragBoxDepth: SetValueFromBoxRow(mDragKind, x); return;
    case kDragFreqThreshold: {
      if (!mDragMoved && std::abs(x - mDragStartX) < kDeadZone && std::abs(y - mDragStartY) < kDeadZone)
        return;
      mDragMoved = true;
      const int freqParam = NodeParam(mDragNode, kNodeFieldFreq);
      const int thresholdParam = NodeParam(mDragNode, kNodeFieldThreshold);
      const iplug::IParam* fp = d->GetParam(freqParam);
      const iplug::IParam* tp = d->GetParam(thresholdParam);
      if (!fp || !tp)
        return;
      const double f = std::clamp(XToFreq(mArea, x - mGrabOffsetX), fp->GetMin(), fp->GetMax());
      double v = YToDb(mArea, y - mGrabOffsetY);
      v = std::round(v * kThresholdStepsPerDb) / kThresholdStepsPerDb;
      v = std::clamp(v, tp->GetMin(), tp->GetMax());
      d->SendParameterValueFromUI(freqParam, fp->ToNormalized(f));
      d->SendParameterValueFromUI(thresholdParam, tp->ToNormalized(v));
      return;
    }
    default: return;
  }
}

SmootherDisplayControl::~SmootherDisplayControl() { EndNodeDrag(); }

void SmootherDisplayControl::OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) { EndNodeDrag(); }

// Called on mouse release and from the destructor. Clearing the kind at the end makes a second
// call do nothing, so a gesture is not ended twice.
void SmootherDisplayControl::EndNodeDrag() {
  if (mDragKind == kDragNone)
    return;
  int params[2] = {-1, -1};
  const int n = GestureParams(mDragKind, mDragNode, params);
  if (IGraphicsDelegate* d = GetDelegate())
    for (int i = 0; i < n; ++i)
      d->EndInformHostOfParamChangeFromUI(params[i]);
  mDragKind = kDragNone;
}

// For single-step edits with no drag around them: the host sees one complete gesture per
// parameter.
void SmootherDisplayControl::SendGesture(int paramIdx, double normalized) {
  IGraphicsDelegate* d = GetDelegate();
  if (!d)
    return;
  d->BeginInformHostOfParamChangeFromUI(paramIdx);
  d->SendParameterValueFromUI(paramIdx, normalized);
  d->EndInformHostOfParamChangeFromUI(paramIdx);
}

void SmootherDisplayControl::OnMouseDblClick(float x, float y, const IMouseMod& /*mod*/) {
  const int k = HitTestNode(x, y);
  if (k < 0)
    return;
  SetSelectedNode(k);
  const IGraphicsDelegate* d = GetDelegate();
  if (!d)
    return;
  // Depth and the on switch are not in this list, so a reset leaves them as they are.
  for (int field : {kNodeFieldFreq, kNodeFieldThreshold, kNodeFieldQ}) {
    const int param = NodeParam(k, field);
    if (const iplug::IParam* p = d->GetParam(param))
      SendGesture(param, p->GetDefault(true));
  }
}

void SmootherDisplayControl::OnMouseWheel(float x, float y, const IMouseMod& /*mod*/, float d) {
  int k = HitTestNode(x, y);
  // Away from a handle, the wheel still works over the open box and then edits the boxed node.
  if (k < 0) {
    if (mBoxedNode < 0 || !ReadoutBoxRect().Contains(x, y))
      return;
    k = mBoxedNode;
  }
  SetSelectedNode(k);
  const int param = NodeParam(k, kNodeFieldQ);
  const IGraphicsDelegate* delegate = GetDelegate();
  const iplug::IParam* p = delegate ? delegate->GetParam(param) : nullptr;
  if (!p)
    return;
  // Steps by ratio, so a notch up and a notch down cancel out: 2.0 goes to 2.2 and back, unless
  // the range limit cuts in.
  const double q = d > 0.f ? p->Value() * kWheelQFactor : p->Value() / kWheelQFactor;
  SendGesture(param, p->ToNormalized(std::clamp(q, p->GetMin(), p->GetMax())));
}

}  // namespace smoother_panel
