#include "ui/panels/WidthPanel.h"

#include <memory>

#include "plugin/Elvarossine.h"
#include "ui/panels/DecidedReadoutControl.h"
#include "ui/panels/ModeSwitchControl.h"

namespace width_panel {

using namespace iplug::igraphics;

namespace {
constexpr IColor kBright(255, 250, 250, 250);
constexpr IColor kDim(107, 250, 250, 250);
constexpr IColor kFaint(56, 250, 250, 250);
constexpr int kSelectedFillAlpha = 56;

const IText kSwitchText(11.5f, kBright, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kReadoutDim(12.f, kDim, "Roboto-Regular", EAlign::Near, EVAlign::Middle);
const IText kReadoutBright(12.f, kBright, "Roboto-Regular", EAlign::Near, EVAlign::Middle);
}  // namespace

void AttachWidthPanel(Elvarossine& plugin, IGraphics& g, const IColor& accent) {
  g.AttachControl(std::make_unique<ModeSwitchControl>(kModeSwitchRect, kWidthMode, kSwitchText,
                                                      IColor(255, accent.R, accent.G, accent.B),
                                                      IColor(kSelectedFillAlpha, accent.R, accent.G, accent.B), kFaint,
                                                      kDim));
  g.AttachControl(std::make_unique<DecidedReadoutControl>(kDecidedReadoutRect, kReadoutDim, kReadoutBright,
                                                          [&plugin] { return plugin.GetWidthStatusText(); }));
}

}  // namespace width_panel
