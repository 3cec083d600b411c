#include "ui/controls/PillToggleControl.h"

#include "framework/graphics/IGraphics.h"

namespace quistleden::controls {

using namespace iplug::igraphics;

namespace {
// Distance of the dot from the left end, as a fraction of the end's radius; the label keeps the
// same distance from the right end.
constexpr float kEndInset = 0.6f;
}  // namespace

PillToggleControl::PillToggleControl(const IRECT& bounds, int paramIdx, const char* offLabel, const char* onLabel,
                                     const IText& text, float scale, const IColor& accent, bool inverted)
    : IControl(bounds, paramIdx),
      // The dot is always opaque, whatever the accent's own alpha.
      mLitDotColor(255, accent.R, accent.G, accent.B),
      mOffLabel(offLabel ? offLabel : ""),
      mOnLabel(onLabel ? onLabel : ""),
      mLabelText(text),
      mScale(scale),
      mInverted(inverted) {}

PillToggleControl::Look PillToggleControl::CurrentLook() const {
  const bool locked = mLockHook && mLockHook();
  const bool on = locked || GetValue() > 0.5;
  return Look{locked, on, on != mInverted, on ? mOnLabel : mOffLabel};
}

void PillToggleControl::OnMouseDown(float, float, const IMouseMod&) {
  if (mLockHook && mLockHook())
    return;
  SetValue(GetValue() > 0.5 ? 0.0 : 1.0);
  SetDirty(true);
}

void PillToggleControl::Draw(IGraphics& g) {
  const Look look = CurrentLook();
  IBlend blend = mBlend;
  if (look.locked)
    blend.mWeight *= kLockedBlendWeight;

  const IRECT& b = mRECT;
  const float r = 0.5f * b.H();
  g.FillRoundRect(mFillColor, b, r, &blend);
  g.DrawRoundRect(look.lit ? mLitOutlineColor : mOutlineColor, b, r, &blend, 1.f);

  const float d = kDotDiameter * mScale;
  const float cy = b.MH();
  const float dotL = b.L + kEndInset * r;
  g.FillEllipse(look.lit ? mLitDotColor : mDotColor, IRECT(dotL, cy - 0.5f * d, dotL + d, cy + 0.5f * d), &blend);

  g.DrawText(mLabelText, look.label.c_str(), IRECT(dotL + d, b.T, b.R - kEndInset * r, b.B), &blend);
}

}  // namespace quistleden::controls
