#include "framework/graphics/IControl.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace iplug::igraphics {

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc)) {
  mVals.push_back(Val{paramIdx, 0.0});
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc)) {
  for (int p : params)
    mVals.push_back(Val{p, 0.0});
  // An empty list still gets one unbound slot, so value index 0 exists in every control.
  if (mVals.empty())
    mVals.push_back(Val{});
}

void IControl::SetAttachment(IGraphics* graphics, IGraphicsDelegate* delegate, int tag, const char* group) {
  mGraphics = graphics;
  mDelegate = delegate;
  mTag = tag;
  mGroup = group ? group : "";
  if (mDelegate) {
    // Bound slots start at the parameter's current value; unbound or out-of-range ones keep what
    // they had.
    for (Val& v : mVals)
      if (v.paramIdx >= 0 && v.paramIdx < mDelegate->NParams())
        v.value = mDelegate->GetParamNormalized(v.paramIdx);
  }
}

int IControl::GetParamIdx(int valIdx) const {
  if (valIdx < 0 || valIdx >= NVals())
    return kNoParameter;
  return mVals[static_cast<size_t>(valIdx)].paramIdx;
}

const iplug::IParam* IControl::GetParam(int valIdx) const {
  const int idx = GetParamIdx(valIdx);
  if (idx < 0 || !mDelegate)
    return nullptr;
  return mDelegate->GetParam(idx);
}

double IControl::GetValue(int valIdx) const {
  if (valIdx < 0 || valIdx >= NVals())
    return 0.0;
  return mVals[static_cast<size_t>(valIdx)].value;
}

void IControl::SetValue(double value, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals())
    return;
  mVals[static_cast<size_t>(valIdx)].value = std::clamp(value, 0.0, 1.0);
}

void IControl::SetValueFromDelegate(double value, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals())
    return;
  // An unchanged value costs no redraw, and the false below keeps the delegate's own change from
  // being sent back to it.
  if (GetValue(valIdx) != value) {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueToDefault(int valIdx) {
  if (!mDelegate)
    return;
  bool any = false;
  for (int i = 0; i < NVals(); ++i) {
    if (valIdx != kNoValIdx && i != valIdx)
      continue;
    const int p = GetParamIdx(i);
    if (p < 0 || p >= mDelegate->NParams())
      continue;
    SetValue(mDelegate->GetParamDefaultNormalized(p), i);
    any = true;
  }
  // Values are stored first and sent together here; nothing is sent or run when no slot was bound.
  if (any)
    SetDirty(true, valIdx);
}

void IControl::SetDirty(bool triggerAction, int valIdx) {
  mDirty = true;
  if (!triggerAction)
    return;
  if (mDelegate) {
    for (int i = 0; i < NVals(); ++i) {
      if (valIdx != kNoValIdx && i != valIdx)
        continue;
      const int p = GetParamIdx(i);
      if (p < 0 || p >= mDelegate->NParams())
        continue;
      mDelegate->SendParameterValueFromUI(p, GetValue(i));
      // Other controls of the same parameter (a knob and its caption) follow at once.
      if (mGraphics) {
        // Peers receive the value the delegate now reports, not the one just sent. They take it
        // through SetValueFromDelegate, whose base version triggers no action, so two controls
        // cannot keep updating each other.
        const double v = mDelegate->GetParamNormalized(p);
        mGraphics->ForControlWithParam(p, [&](IControl& peer) {
          if (&peer != this)
            for (int k = 0; k < peer.NVals(); ++k)
              if (peer.GetParamIdx(k) == p)
                peer.SetValueFromDelegate(v, k);
        });
      }
    }
  }
  // Runs after the delegate and the peers are up to date, and also for a control without any
  // parameter.
  if (mActionFunc)
    mActionFunc(this);
}

void IControl::OnMouseDblClick(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {
  SetValueToDefault(kNoValIdx);
}

void IControl::OnMouseOver(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {
  if (!mMouseIsOver) {
    mMouseIsOver = true;
    SetDirty(false);
  }
}

void IControl::OnMouseOut() {
  if (mMouseIsOver) {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::OnPopupMenuSelection(IPopupMenu* selectedMenu, int valIdx) {
  // A menu of a bound control picks one of the parameter's steps.
  if (!selectedMenu || valIdx < 0 || GetParamIdx(valIdx) < 0)
    return;
  const int n = selectedMenu->NItems();
  const int chosen = selectedMenu->GetChosenItemIdx();
  if (n < 1 || chosen < 0)
    return;
  // Spreads the items evenly over 0 to 1: with five items, index 2 gives 2 / 4 = 0.5. A single
  // item gives 0 and avoids dividing by zero.
  SetValue(n > 1 ? static_cast<double>(chosen) / (n - 1) : 0.0, valIdx);
  SetDirty(true, valIdx);
}

void IControl::Hide(bool hide) {
  if (mHide != hide) {
    mHide = hide;
    // A control hidden under the pointer must not come back looking hovered.
    if (hide)
      mMouseIsOver = false;
  }
  SetDirty(false);
}

void IControl::SetDisabled(bool disable) {
  mDisabled = disable;
  // Replaces any weight set through SetBlend, in both directions.
  mBlend.mWeight = disable ? GRAYED_ALPHA : 1.f;
  SetDirty(false);
}

void IControl::SetTargetAndDrawRECTs(const IRECT& bounds) {
  mRECT = mTargetRECT = bounds;
  mMouseIsOver = false;
  OnResize();
}

}  // namespace iplug::igraphics
