// The three stage panels inside the central panel: SMOOTHER across the top, WIDTH and LIMITER
// below it, the dividers between them and the shades that dim a stage while it is off.
#pragma once

#include "framework/graphics/IGraphics.h"

class ElvarossineEditorFacing;

namespace elvarossine::ui {

inline constexpr iplug::igraphics::IColor kDividerColor{18, 250, 250, 250};
inline constexpr iplug::igraphics::IRECT kStageDividers[] = {
    {28.f, 372.f, 852.f, 373.f},   // below SMOOTHER
    {352.f, 384.f, 353.f, 562.f},  // left of WIDTH
    {556.f, 384.f, 557.f, 562.f},  // left of LIMITER
};

// Attaches every stage panel in drawing order: SMOOTHER, the dividers, LIMITER, WIDTH (each from
// its own file in ui/panels), then the shades; the accent is read once for all of them.
void BuildPanels(ElvarossineEditorFacing& plugin, iplug::igraphics::IGraphics& g);

void AttachStageDividers(iplug::igraphics::IGraphics& g);
void AttachStageShades(ElvarossineEditorFacing& plugin, iplug::igraphics::IGraphics& g);

}  // namespace elvarossine::ui
