// The editor's layout: the frame, header and footer around the three stage panels, run on every
// fresh set of controls (opening the editor, and after every theme change). Main thread only.
#pragma once


#include "framework/graphics/IGraphics.h"

class Elvarossine;

namespace elvarossine::ui {

// Places in base units of the 880 x 628 layout.
inline constexpr iplug::igraphics::IRECT kCentralPanelRect{14.f, 96.f, 866.f, 574.f};
inline constexpr iplug::igraphics::IRECT kTitleRect{28.f, 48.f, 716.f, 82.f};
inline constexpr iplug::igraphics::IRECT kBypassPillRect{746.f, 47.f, 852.f, 77.f};
inline constexpr iplug::igraphics::IRECT kUpdatePillArea{576.f, 47.f, 736.f, 77.f};
inline constexpr iplug::igraphics::IRECT kLogoTextRect{28.f, 592.f, 300.f, 610.f};
inline constexpr iplug::igraphics::IRECT kStatusRect{300.f, 593.f, 852.f, 609.f};
inline constexpr iplug::igraphics::IRECT kCornerGripRect{866.f, 614.f, 878.f, 626.f};

inline constexpr const char* kLogoResource = "elvarossine-lockup.svg";
// The title while the host names no track, and the logo's stand-in when its artwork is missing.
inline constexpr const char* kProductTitle = "ELVAROSSINE";

// Attaches the editor's controls to the graphics object.
void BuildEditor(Elvarossine& plugin, iplug::igraphics::IGraphics& g);

// The footer's logo: the artwork 22 units high at its own aspect, or the product name in text
// when the artwork cannot be loaded.
void AttachLogo(iplug::igraphics::IGraphics& g, const char* resourceName);

// Lets the header title end 10 units before the update pill's rectangle (or before the bypass
// pill's margin when the update pill shows nothing).
void PlaceTitle(iplug::igraphics::IGraphics* g, const iplug::igraphics::IRECT& updatePillRect);

}  // namespace elvarossine::ui
