#include "ui/panels/SmootherPanel.h"

#include <memory>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/ITextControl.h"
#include "plugin/ElvarossineEditorFacing.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/panels/CutReadoutControl.h"
#include "ui/panels/LatchButtonControl.h"
#include "ui/panels/NodeChipsControl.h"
#include "ui/panels/NodeReadoutControl.h"
#include "ui/panels/PanelKnob.h"
#include "ui/panels/PanelTitles.h"
#include "ui/panels/SmootherDisplayControl.h"

namespace smoother_panel {

using namespace iplug::igraphics;

namespace {
constexpr const char* kFont = "Roboto-Regular";
// Alpha comes first: 107 of 255 is about 42 percent opacity and 56 about 22 percent, over one
// shared near-white.
const IColor kBright(255, 250, 250, 250);
const IColor kDim(107, 250, 250, 250);
const IColor kFaint(56, 250, 250, 250);
const IColor kEntryBackground(255, 30, 30, 30);
}  // namespace

void AttachNodeReadout(IGraphics& g, ElvarossineEditorFacing& plugin) {
  auto c = std::make_unique<NodeReadoutControl>(kNodeReadoutRect, kNode1Freq, plugin.GetSelectedNodeRef());
  c->mTitleText = IText(12.f, kDim, kFont, EAlign::Near);
  c->mCellText = IText(12.f, kBright, kFont, EAlign::Near);
  c->mHoverFrame = kFaint;
  c->mEntryText = c->mCellText.WithTEColors(kEntryBackground, kBright);
  g.AttachControl(std::move(c));
}

void AttachCutReadout(IGraphics& g, ElvarossineEditorFacing& plugin) {
  auto c = std::make_unique<CutReadoutControl>(kCutReadoutRect, [&plugin] { return plugin.GetSmootherCutDb(); });
  c->mCaptionText = IText(12.f, kDim, kFont);
  c->mCutValueText = IText(12.f, kBright, kFont);
  g.AttachControl(std::move(c));
}

void AttachDeltaLatch(IGraphics& g, ElvarossineEditorFacing& plugin, const IColor& accent) {
  g.AttachControl(std::make_unique<LatchButtonControl>(
      kDeltaLatchRect, "DELTA", IText(11.f, kBright, kFont), accent, [&plugin] { return plugin.GetDeltaListening(); },
      [&plugin](bool on) { plugin.SetDeltaListening(on); }));
}

void AttachSmootherDisplay(IGraphics& g, ElvarossineEditorFacing& plugin, const IColor& accent) {
  g.AttachControl(std::make_unique<SmootherDisplayControl>(
      kDisplayRect, kNode1Freq, accent, IText(10.f, IColor(82, 250, 250, 250), kFont, EAlign::Near),
      IText(10.f, kBright, kFont), plugin.GetSelectedNodeRef(), [&plugin] { return plugin.GetSmootherAnalyzerReading(); },
      [&plugin] { return plugin.GetDeltaListening(); }));
}

void AttachNodeChips(IGraphics& g, ElvarossineEditorFacing& plugin, const IColor& accent) {
  auto c = std::make_unique<NodeChipsControl>(kNodeChipsRect, kNode1Freq, plugin.GetSelectedNodeRef());
  c->mChipText = IText(11.5f, kBright, kFont);
  c->mAccent = accent;
  c->mOffFrame = kFaint;
  c->mSelectionRing = kBright;
  c->mOnTextColor = kBright;
  c->mOffTextColor = kDim;
  g.AttachControl(std::move(c));
}

void AttachSmootherPanel(ElvarossineEditorFacing& plugin, IGraphics& g, const IColor& accent) {
  using namespace elvarossine::ui::panels;
  g.AttachControl(std::make_unique<ITextControl>(kTitleRect, "SMOOTHER", PanelTitleText(), COLOR_TRANSPARENT));
  AttachNodeReadout(g, plugin);
  AttachCutReadout(g, plugin);
  AttachDeltaLatch(g, plugin, accent);
  g.AttachControl(std::make_unique<quistleden::controls::PillToggleControl>(kStagePillRect, kSmootherActive, "BYPASSED",
                                                                            "ACTIVE", StagePillText(), 1.f, accent, false));
  AttachSmootherDisplay(g, plugin, accent);
  constexpr int kKnobParams[] = {kSmootherDepth, kSmootherDetail, kSmootherAttack, kSmootherRelease};
  constexpr const char* kKnobNames[] = {"DEPTH", "DETAIL", "ATTACK", "RELEASE"};
  for (int k = 0; k < 4; ++k)
    AddPanelKnob(g, kKnobParams[k], kKnobCentreX[k], kKnobY, kKnobDiameter, kKnobLabelY, kKnobNames[k], accent);
  g.AttachControl(std::make_unique<ITextControl>(kNodesLabelRect, "NODES", IText(12.f, kDim, kFont, EAlign::Near),
                                                 COLOR_TRANSPARENT));
  AttachNodeChips(g, plugin, accent);
}

}  // namespace smoother_panel
