#include "ui/panels/LimiterPanel.h"

#include <memory>

#include "framework/graphics/ITextControl.h"
#include "plugin/ElvarossineEditorFacing.h"
#include "ui/ControlTag.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/panels/LinkLockControl.h"
#include "ui/panels/MeterText.h"
#include "ui/panels/OutputMeterControl.h"
#include "ui/panels/PanelKnob.h"
#include "ui/panels/PanelTitles.h"
#include "ui/panels/ReductionMeterControl.h"

namespace quistleden::controls::limiter_panel {

using namespace iplug::igraphics;

namespace {
// The whole palette is one near-white at different alphas, from 18 for the track to 255 for value
// text.
constexpr IColor kBright(255, 250, 250, 250);
constexpr IColor kDim(107, 250, 250, 250);
constexpr IColor kHover(190, 250, 250, 250);
constexpr IColor kScale(82, 250, 250, 250);
constexpr IColor kTrack(18, 250, 250, 250);
constexpr IColor kReductionBar(209, 250, 250, 250);

const IText kCaptionText(12.f, kDim, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kValueText(12.f, kBright, "Roboto-Regular", EAlign::Center, EVAlign::Middle);
const IText kScaleText(10.f, kScale, "Roboto-Regular", EAlign::Far, EVAlign::Middle);
const IText kHeldText(10.f, kDim, "Roboto-Regular", EAlign::Center, EVAlign::Middle);

// The reduction meter's scale labels beside its track, in dB of reduction.
constexpr int kReductionMarks[] = {0, 3, 6, 12};

void AttachReductionScale(IGraphics& g) {
  const IRECT& track = kReductionTrackRect;
  for (int mark : kReductionMarks) {
    // Zero reduction sits on the track's top edge and kScaleDb would sit on its bottom. Dividing
    // by the meter's own constant keeps the labels in step with its scale.
    const float y = track.T + track.H() * static_cast<float>(mark) / ReductionMeterControl::kScaleDb;
    auto label = std::make_unique<ITextControl>(IRECT(754.f, y - 6.f, 784.f, y + 6.f), ScaleMarkText(mark).c_str(),
                                                kScaleText, COLOR_TRANSPARENT);
    label->SetIgnoreMouse(true);
    g.AttachControl(std::move(label));
  }
}
}  // namespace

void AttachLimiterPanel(ElvarossineEditorFacing& plugin, IGraphics& g, const IColor& accent) {
  using namespace elvarossine::ui::panels;
  using quistleden::controls::PillToggleControl;
  g.AttachControl(std::make_unique<ITextControl>(kTitleRect, "LIMITER", PanelTitleText(), COLOR_TRANSPARENT));
  g.AttachControl(std::make_unique<PillToggleControl>(kStagePillRect, kLimiterActive, "BYPASSED", "ACTIVE", StagePillText(),
                                                      1.f, accent, false));
  AddPanelKnob(g, kLimiterThreshold, 619.f, 422.f, 60.f, 458.f, "THRESHOLD", accent);
  AddPanelKnob(g, kLimiterCeiling, 717.f, 422.f, 60.f, 458.f, "CEILING", accent);
  g.AttachControl(std::make_unique<LinkLockControl>(kLinkLockRect, kLimiterLink, accent, kDim, kHover));
  // The first linked move after a rebuild starts from the values on screen.
  plugin.TakeLimiterLinkReferences();

  const auto truePeakOn = [&plugin] { return plugin.GetParamValue(kLimiterTruePeak) >= 0.5; };
  g.AttachControl(std::make_unique<PillToggleControl>(kTruePeakPillRect, kLimiterTruePeak, "TRUE PEAK", "TRUE PEAK",
                                                      StagePillText(), 1.f, accent, false));
  auto hiQuality = std::make_unique<PillToggleControl>(kHiQualityPillRect, kLimiterHiQuality, "HI-QUALITY", "HI-QUALITY",
                                                       StagePillText(), 1.f, accent, false);
  // TRUE PEAK needs the oversampled path: it holds HI-QUALITY on.
  hiQuality->mLockHook = truePeakOn;
  g.AttachControl(std::move(hiQuality), elvarossine::ui::kTagHiQualityPill);
  auto held = std::make_unique<ITextControl>(kHeldByTruePeakRect, "held by TRUE PEAK", kHeldText, COLOR_TRANSPARENT);
  held->SetIgnoreMouse(true);
  IControl* heldLabel = g.AttachControl(std::move(held), elvarossine::ui::kTagHeldByTruePeak);
  heldLabel->Hide(!truePeakOn());

  AttachReductionScale(g);
  g.AttachControl(std::make_unique<ReductionMeterControl>(kReductionMeterRect, kReductionTrackRect, kCaptionText,
                                                          kValueText, "GR", kTrack, kReductionBar, kBright),
                  elvarossine::ui::kTagReductionMeter);
  g.AttachControl(std::make_unique<OutputMeterControl>(
                      kOutputMeterRect, kOutputTrackRect, accent, kCaptionText, kValueText, kScaleText,
                      [&plugin] { return static_cast<float>(plugin.GetParamValue(kLimiterCeiling)); }),
                  elvarossine::ui::kTagOutputMeter);
}

}  // namespace quistleden::controls::limiter_panel
