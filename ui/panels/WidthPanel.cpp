#include "ui/panels/WidthPanel.h"

#include <memory>

#include "framework/graphics/ITextControl.h"
#include "plugin/ElvarossineEditorFacing.h"
#include "ui/panels/DecidedReadoutControl.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/panels/ModeSwitchControl.h"
#include "ui/panels/PanelKnob.h"
#include "ui/panels/PanelTitles.h"

namespace width_panel {

using namespace iplug::igraphics;

namespace {
constexpr IColor kBright(255, 250, 250, 250);
constexpr IColor kDim(107, 250, 250, 250);
constexpr IColor kFaint(56, 250, 250, 250);
// Alpha of the accent fill in the mode switch, about 22 percent of 255.
constexpr int kSelectedFillAlpha = 56;

const IText kSwitchText(11.5f, kBright, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kReadoutDim(12.f, kDim, "Roboto-Regular", EAlign::Near, EVAlign::Middle);
const IText kReadoutBright(12.f, kBright, "Roboto-Regular", EAlign::Near, EVAlign::Middle);
}  // namespace

void AttachWidthPanel(ElvarossineEditorFacing& plugin, IGraphics& g, const IColor& accent) {
  using namespace elvarossine::ui::panels;
  g.AttachControl(std::make_unique<ITextControl>(kTitleRect, "WIDTH", PanelTitleText(), COLOR_TRANSPARENT));
  g.AttachControl(std::make_unique<quistleden::controls::PillToggleControl>(kStagePillRect, kWidthActive, "BYPASSED",
                                                                            "ACTIVE", StagePillText(), 1.f, accent, false));
  // Two-sided: the arc grows from the top.
  AttachPanelRingKnob(g, kWidth, kKnobRect, accent, 0.f);
  AttachPanelValueCaption(g, kWidth, kCaptionRect);
  g.AttachControl(std::make_unique<ModeSwitchControl>(kModeSwitchRect, kWidthMode, kSwitchText,
                                                      IColor(255, accent.R, accent.G, accent.B),
                                                      IColor(kSelectedFillAlpha, accent.R, accent.G, accent.B), kFaint,
                                                      kDim));
  g.AttachControl(std::make_unique<DecidedReadoutControl>(kDecidedReadoutRect, kReadoutDim, kReadoutBright,
                                                          [&plugin] { return plugin.GetWidthStatusText(); }));
}

}  // namespace width_panel
