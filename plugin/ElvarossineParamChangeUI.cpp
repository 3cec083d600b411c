// The editor side's reaction to every parameter change, whatever moved it (main thread).

#include "plugin/Elvarossine.h"

#include "framework/graphics/IGraphics.h"
#include "ui/ControlTag.h"

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using namespace elvarossine::ui;

namespace {

// Shows or hides every shade of a group.
struct ShadeFunc {
  bool shown;
  void operator()(IControl& control) const { control.Hide(!shown); }
};

} // namespace

void Elvarossine::OnParamChangeUI(int paramIdx, iplug::EParamSource source) {
  if (paramIdx == kLimiterThreshold || paramIdx == kLimiterCeiling) {
    // Only the editor's own changes drag the linked value along; every other change (host,
    // reset, restore) moves the references with it, so the next drag links from there. The
    // link's own moves come back through here while it is busy and must change nothing.
    if (!mLinkBusy) {
      if (source == iplug::kUI && ParamOn(kLimiterLink))
        ApplyLimiterLink(paramIdx);
      else
        TakeLimiterLinkReferences();
    }
  }

  // The editor shows the state whatever moved it; the layout sets the same from the current
  // values when the editor is built, so nothing is needed while it is closed.
  IGraphics* g = GetUI();
  if (g == nullptr)
    return;
  switch (paramIdx) {
  case kBypass:
  case kSmootherActive:
    g->ForControlInGroup(kSmootherShadeGroup, ShadeFunc{!ParamOn(kSmootherActive)});
    g->ForControlInGroup(kBypassShadeGroup, ShadeFunc{ParamOn(kBypass)});
    break;
  case kWidthActive:
    g->ForControlInGroup(kWidthShadeGroup, ShadeFunc{!ParamOn(kWidthActive)});
    break;
  case kLimiterActive:
    g->ForControlInGroup(kLimiterShadeGroup, ShadeFunc{!ParamOn(kLimiterActive)});
    break;
  case kLimiterTruePeak:
    // TRUE PEAK holds HI-QUALITY on: the pill redraws with its lock, the label says why.
    if (IControl* pill = g->GetControlWithTag(kTagHiQualityPill))
      pill->SetDirty(false);
    if (IControl* held = g->GetControlWithTag(kTagHeldByTruePeak))
      held->Hide(!ParamOn(kLimiterTruePeak));
    break;
  default:
    break;
  }
}
