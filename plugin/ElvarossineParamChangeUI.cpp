// The editor side's reaction to every parameter change, whatever moved it (main thread).

#include "plugin/Elvarossine.h"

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
}
