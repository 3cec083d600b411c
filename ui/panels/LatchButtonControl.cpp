#include "ui/panels/LatchButtonControl.h"

#include "framework/graphics/IGraphics.h"

namespace smoother_panel {

using namespace iplug::igraphics;

LatchButtonControl::LatchButtonControl(const IRECT& bounds, const char* label, const IText& text, const IColor& accent,
                                       GetState getState, SetState setState)
    : IControl(bounds),
      mLatchLabel(label ? label : ""),
      mLatchText(text),
      mAccent(accent),
      mGetState(std::move(getState)),
      mSetState(std::move(setState)) {}

void LatchButtonControl::OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {
  // The new state is derived from the old, so a press does nothing unless both hooks are set.
  if (mGetState && mSetState)
    mSetState(!mGetState());
}

void LatchButtonControl::OnDisplayFrame() {
  const bool lit = mGetState && mGetState();
  if (lit == mShownLit)
    return;
  mShownLit = lit;
  SetDirty(false);
}

void LatchButtonControl::Draw(IGraphics& g) {
  const bool lit = mGetState && mGetState();
  const float radius = mRECT.H() / 2.f;
  // The fill's alpha is fixed at 77, whatever the accent's own; the frame takes the accent
  // unchanged.
  if (lit)
    g.FillRoundRect(IColor(77, mAccent.R, mAccent.G, mAccent.B), mRECT, radius);
  g.DrawRoundRect(lit ? mAccent : mOffFrame, mRECT, radius, nullptr, 1.f);
  g.DrawText(mLatchText, mLatchLabel.c_str(), mRECT);
}

}  // namespace smoother_panel
