// The LIMITER panel's controls at their places in the editor: title, stage pill, THRESHOLD and
// CEILING knobs with the link padlock between them, the TRUE PEAK and HI-QUALITY pills, and the
// gain-reduction and output meters with their scale labels.
#pragma once

#include "framework/graphics/IGraphics.h"

class ElvarossineEditorFacing;

namespace quistleden::controls::limiter_panel {

inline constexpr iplug::igraphics::IRECT kTitleRect{573.f, 388.f, 760.f, 412.f};
inline constexpr iplug::igraphics::IRECT kStagePillRect{766.f, 389.f, 852.f, 413.f};
inline constexpr iplug::igraphics::IRECT kTruePeakPillRect{573.f, 536.f, 665.f, 560.f};
inline constexpr iplug::igraphics::IRECT kHiQualityPillRect{671.f, 536.f, 763.f, 560.f};
inline constexpr iplug::igraphics::IRECT kHeldByTruePeakRect{671.f, 523.f, 763.f, 535.f};
inline constexpr iplug::igraphics::IRECT kLinkLockRect{652.f, 440.f, 684.f, 468.f};
inline constexpr iplug::igraphics::IRECT kReductionMeterRect{782.f, 422.f, 810.f, 560.f};
inline constexpr iplug::igraphics::IRECT kReductionTrackRect{790.f, 426.f, 802.f, 531.f};
inline constexpr iplug::igraphics::IRECT kOutputMeterRect{805.f, 422.f, 866.f, 560.f};
inline constexpr iplug::igraphics::IRECT kOutputTrackRect{836.f, 426.f, 850.f, 531.f};

// accent: the theme's accent with alpha 255, taken once for the whole layout.
void AttachLimiterPanel(ElvarossineEditorFacing& plugin, iplug::igraphics::IGraphics& g, const iplug::igraphics::IColor& accent);

}  // namespace quistleden::controls::limiter_panel
