/*
 * Draws a padlock from simple shapes and flips its bound parameter on a click. IsLinked() turns
 * the control's value into the state that picks colour, fill and shackle position in Draw, and
 * OnMouseDown sends the opposite of that same test. No separate linked flag is stored, so the
 * picture follows the value.
 */
#include "ui/panels/LinkLockControl.h"

#include "framework/graphics/IGraphics.h"

namespace quistleden::controls::limiter_panel {

using namespace iplug::igraphics;

namespace {
constexpr float kShackleRadius = 4.f;
constexpr float kShackleThickness = 1.6f;
constexpr float kBodyOutline = 1.2f;
constexpr float kOpenShift = 4.f;
constexpr float kOpenRaise = 3.f;
constexpr int kLinkLineAlpha = 153;
}  // namespace

LinkLockControl::LinkLockControl(const IRECT& bounds, int paramIdx, const IColor& linkedColor, const IColor& idleColor,
                                 const IColor& hoverColor)
    : IControl(bounds, paramIdx), mLinkedColor(linkedColor), mIdleColor(idleColor), mHoverColor(hoverColor) {}

void LinkLockControl::Draw(IGraphics& g) {
  const IRECT& r = mRECT;
  const float cx = r.MW();
  const float cy = r.MH();
  const bool linked = IsLinked();
  const IColor& color = linked ? mLinkedColor : (mMouseIsOver ? mHoverColor : mIdleColor);

  const IRECT body(cx - 6.f, cy - 1.f, cx + 6.f, cy + 8.f);
  if (linked)
    g.FillRoundRect(color, body, 1.5f, &mBlend);
  else
    g.DrawRoundRect(color, body, 1.5f, &mBlend, kBodyOutline);

  // Opening shifts the shackle 4 right and 3 up. With cy at 454 the arc's centre rises from y 450
  // to 447 while the right leg still ends at 453, so that leg grows from 3 to 6.
  const float shift = linked ? 0.f : kOpenShift;
  const float raise = linked ? 0.f : kOpenRaise;
  const float arcY = cy - 4.f - raise;
  g.DrawArc(color, cx + shift, arcY, kShackleRadius, -90.f, 90.f, &mBlend, kShackleThickness);
  const float rightX = cx + shift + kShackleRadius;
  g.DrawLine(color, rightX, arcY, rightX, cy - 1.f, &mBlend, kShackleThickness);

  // The left leg joins the body only while closed; leaving it out is what makes the shackle look
  // open.
  if (linked) {
    g.DrawLine(color, cx - kShackleRadius, cy - 4.f, cx - kShackleRadius, cy - 1.f, &mBlend, kShackleThickness);
    const IColor line(kLinkLineAlpha, mLinkedColor.R, mLinkedColor.G, mLinkedColor.B);
    g.DrawLine(line, r.L, cy + 3.5f, cx - 9.f, cy + 3.5f, &mBlend, 1.f);
    g.DrawLine(line, cx + 9.f, cy + 3.5f, r.R, cy + 3.5f, &mBlend, 1.f);
  }
}

void LinkLockControl::OnMouseDown(float, float, const IMouseMod&) {
  SetValue(IsLinked() ? 0.0 : 1.0);
  SetDirty(true);
}

}  // namespace quistleden::controls::limiter_panel
