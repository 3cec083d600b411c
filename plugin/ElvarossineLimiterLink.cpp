// The limiter's Threshold/Ceiling link and the plug-in's own parameter moves. Main thread only:
// editor gestures and the framework's parameter hook.

#include "plugin/Elvarossine.h"

#include "framework/graphics/IGraphics.h"
#include "plugin/LimiterLinkMove.h"

#include <cmath>

using namespace elvarossine::plugin;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;

void Elvarossine::SetParamFromPlugin(int paramIdx, double value) {
  iplug::IParam* param = GetParam(paramIdx);
  if (param == nullptr)
    return;
  const double normalized = param->ToNormalized(value);
  SendParameterValueFromUI(paramIdx, normalized);
  if (IGraphics* g = GetUI()) {
    g->ForControlWithParam(paramIdx, [normalized](IControl& control) {
      control.SetValue(normalized, 0);
      control.SetDirty(false);
    });
  }
}

void Elvarossine::TakeLimiterLinkReferences() {
  mLinkThreshold = GetParam(kLimiterThreshold)->Value();
  mLinkCeiling = GetParam(kLimiterCeiling)->Value();
}

void Elvarossine::ApplyLimiterLink(int paramIdx) {
  if (paramIdx != kLimiterThreshold && paramIdx != kLimiterCeiling)
    return;
  const bool thresholdChanged = paramIdx == kLimiterThreshold;
  const int other = thresholdChanged ? kLimiterCeiling : kLimiterThreshold;
  const double changedRef = thresholdChanged ? mLinkThreshold : mLinkCeiling;
  const double otherRef = thresholdChanged ? mLinkCeiling : mLinkThreshold;

  // The other value moved without this hook seeing it (a restore that bypassed the hook): start
  // over from what is there now rather than dragging it along from a stale reference.
  if (std::fabs(GetParam(other)->Value() - otherRef) > kLinkReferenceTolerance) {
    TakeLimiterLinkReferences();
    return;
  }

  mLinkBusy = true;
  const double delta = GetParam(paramIdx)->Value() - changedRef;
  const LinkedLimiterValues moved = MoveLinkedLimiterValues(mLinkThreshold, mLinkCeiling, delta);
  const double changedNew = thresholdChanged ? moved.threshold : moved.ceiling;
  const double otherNew = thresholdChanged ? moved.ceiling : moved.threshold;

  // The other parameter moves as a gesture of its own; the dragged one is inside the editor's.
  BeginInformHostOfParamChange(other);
  SetParamFromPlugin(other, otherNew);
  EndInformHostOfParamChange(other);

  // The joint move was limited: the dragged value goes back to where the link allows it.
  if (!(GetParam(paramIdx)->Value() == changedNew))
    SetParamFromPlugin(paramIdx, changedNew);

  mLinkThreshold = moved.threshold;
  mLinkCeiling = moved.ceiling;
  mLinkBusy = false;
}
