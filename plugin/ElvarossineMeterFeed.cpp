// Idle work's last step: the limiter meters take the maxima the audio thread raised since the
// previous call. A meter that is not there leaves its maximum accumulating.
#include <algorithm>

#include "framework/graphics/IGraphics.h"
#include "plugin/Elvarossine.h"
#include "ui/ControlTag.h"
#include "ui/panels/OutputMeterControl.h"
#include "ui/panels/ReductionMeterControl.h"

using quistleden::controls::limiter_panel::OutputMeterControl;
using quistleden::controls::limiter_panel::ReductionMeterControl;

void Elvarossine::FeedLimiterMeters() {
  iplug::igraphics::IGraphics* g = GetUI();
  if (g == nullptr)
    return;
  if (auto* meter = dynamic_cast<ReductionMeterControl*>(g->GetControlWithTag(elvarossine::ui::kTagReductionMeter))) {
    const float reduction = std::max(0.f, mMeterGainReductionDb.exchange(0.f, std::memory_order_relaxed));
    if (UpdateMeterBallistics(meter->Ballistics(), reduction, ReductionMeterControl::kFallDbPerSecond, 0.f))
      meter->SetDirty(false);
  }
  if (auto* meter = dynamic_cast<OutputMeterControl*>(g->GetControlWithTag(elvarossine::ui::kTagOutputMeter)))
    meter->UpdateLevel(mMeterOutputPeak.exchange(0.f, std::memory_order_relaxed), -1.f);
}
