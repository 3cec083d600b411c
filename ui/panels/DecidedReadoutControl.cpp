#include "ui/panels/DecidedReadoutControl.h"

#include "framework/graphics/IGraphics.h"

namespace width_panel {

using namespace iplug::igraphics;

DecidedReadoutControl::DecidedReadoutControl(const IRECT& bounds, const IText& firstText, const IText& secondText,
                                             StatusFunc status)
    : IControl(bounds), mFirstText(firstText), mSecondText(secondText), mStatus(std::move(status)) {
  SetIgnoreMouse(true);
}

void DecidedReadoutControl::OnDisplayFrame() {
  if (!mStatus)
    return;
  auto status = mStatus();
  if (status == mShown)
    return;
  mShown = std::move(status);
  SetDirty(false);
}

void DecidedReadoutControl::Draw(IGraphics& g) {
  const auto& [first, second] = mShown;
  const IRECT& r = mRECT;
  IRECT measured = r;
  const float w1 = first.empty() ? 0.f : g.MeasureText(mFirstText, first.c_str(), measured);
  measured = r;
  const float w2 = second.empty() ? 0.f : g.MeasureText(mSecondText, second.c_str(), measured);
  const float gap = (!first.empty() && !second.empty()) ? kPartGap : 0.f;
  float x = r.MW() - 0.5f * (w1 + gap + w2);
  if (!first.empty()) {
    g.DrawText(mFirstText, first.c_str(), IRECT(x, r.T, x + w1 + 1.f, r.B), &mBlend);
    x += w1 + gap;
  }
  if (!second.empty())
    g.DrawText(mSecondText, second.c_str(), IRECT(x, r.T, x + w2 + 1.f, r.B), &mBlend);
}

}  // namespace width_panel
