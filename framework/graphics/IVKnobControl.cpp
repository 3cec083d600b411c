/*
 * Lays out, draws and drives a rotary knob. UpdateWidgetBounds splits the rectangle into label,
 * knob and value areas, and Draw paints them from those stored bounds, so it must run again
 * whenever the rectangle changes. The value is turned into an angle that both the arc and the
 * pointer use. Mouse drags build up a value of their own, started on mouse down, while the wheel
 * steps from the current value.
 */
#include "framework/graphics/IVKnobControl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace iplug::igraphics {

namespace {
// Multiplies the gearing, so a fine drag needs ten times the distance.
constexpr double kFineFactor = 10.0;
constexpr double kWheelStep = 0.01;
constexpr double kFineWheelStep = 0.001;
constexpr float kHandleFraction = 0.74f;
}  // namespace

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style, bool valueIsEditable,
                             bool valueInWidget, float a1, float a2, float aAnchor, EDirection direction, double gearing,
                             float trackSize)
    : IControl(bounds, paramIdx), mLabelStr(label ? label : ""), mStyle(style), mValueIsEditable(valueIsEditable),
      mValueInWidget(valueInWidget), mAngle1(a1), mAngle2(a2), mAnchorAngle(aAnchor), mDirection(direction),
      mGearing(gearing > 0.0 ? gearing : DEFAULT_GEARING), mTrackSize(trackSize) {
  UpdateWidgetBounds();
}

// Cuts the label strip from the top and the value strip from the bottom, then centres a square in
// the rest. For 100 by 100 with text size 14, each strip is 19.6 high and the square has sides of
// 60.8.
void IVKnobControl::UpdateWidgetBounds() {
  IRECT area = mRECT;
  mLabelBounds = IRECT();
  mValueBounds = IRECT();
  if (mStyle.mShowLabel && !mLabelStr.empty()) {
    const float h = mStyle.mLabelText.mSize * 1.4f;
    mLabelBounds = IRECT(area.L, area.T, area.R, area.T + h);
    area.T += h;
  }
  if (mStyle.mShowValue && !mValueInWidget) {
    const float h = mStyle.mValueText.mSize * 1.4f;
    mValueBounds = IRECT(area.L, area.B - h, area.R, area.B);
    area.B -= h;
  }
  // In a very low rectangle the strips can use up more than the height; the floor of 0 prevents a
  // negative side.
  const float side = std::max(0.f, std::min(area.W(), area.H()) * mStyle.mWidgetFrac);
  mWidgetBounds = area.GetCentredInside(side, side);
  // Here the value shares the knob's square, and Draw paints it after the knob so it stays on top.
  if (mStyle.mShowValue && mValueInWidget)
    mValueBounds = mWidgetBounds;
}

void IVKnobControl::Draw(IGraphics& g) {
  if (mStyle.GetColor(kBG).A > 0)
    g.FillRect(mStyle.GetColor(kBG), mRECT, &mBlend);
  DrawWidget(g);
  if (!mLabelBounds.Empty())
    g.DrawText(mStyle.mLabelText, mLabelStr.c_str(), mLabelBounds, &mBlend);
  if (!mValueBounds.Empty()) {
    IGraphicsDelegate* d = GetDelegate();
    const int p = GetParamIdx();
    // Without a delegate or a valid parameter there is no value text to show.
    if (d && p >= 0 && p < d->NParams()) {
      std::string s = d->GetParamDisplayText(p, GetValue());
      const std::string label = d->GetParamLabel(p);
      if (!label.empty())
        s += " " + label;
      g.DrawText(mStyle.mValueText, s.c_str(), mValueBounds, &mBlend);
    }
  }
}

void IVKnobControl::DrawWidget(IGraphics& g) {
  const float cx = mWidgetBounds.MW();
  const float cy = mWidgetBounds.MH();
  // The arc's stroke is centred on its radius, so half the track width is taken off to stay
  // inside: 100 wide with a track of 2 gives 49.
  const float radius = 0.5f * mWidgetBounds.W() - 0.5f * mTrackSize;
  if (radius <= 0.f)
    return;
  const float angle = GetAngleForValue(GetValue());
  DrawIndicatorTrack(g, angle, cx, cy, radius);
  const float handle = radius * kHandleFraction;
  if (mStyle.mDrawShadows)
    g.FillCircle(mStyle.GetColor(kSH), cx + mStyle.mShadowOffset * 0.5f, cy + mStyle.mShadowOffset * 0.5f, handle, &mBlend);
  g.FillCircle(mMouseDown ? mStyle.GetColor(kPR) : mStyle.GetColor(kFG), cx, cy, handle, &mBlend);
  if (mMouseIsOver)
    g.FillCircle(mStyle.GetColor(kHL), cx, cy, handle, &mBlend);
  if (mStyle.mDrawFrame)
    g.DrawCircle(mStyle.GetColor(kFR), cx, cy, handle, &mBlend, mStyle.mFrameThickness);
  DrawPointer(g, angle, cx, cy, handle);
}

void IVKnobControl::DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius) {
  if (mTrackSize <= 0.f)
    return;
  // The angles are sorted because the value may lie on either side of the anchor: anchor 0 and
  // angle -60 give an arc from -60 to 0.
  g.DrawArc(mStyle.GetColor(kX1), cx, cy, radius, std::min(angle, mAnchorAngle), std::max(angle, mAnchorAngle), &mBlend, mTrackSize);
}

void IVKnobControl::DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius) {
  const float rad = angle * std::numbers::pi_v<float> / 180.f;
  // Angle 0 points up and y grows downwards, hence sine for x and minus cosine for y; 90 degrees
  // gives (1, 0), to the right.
  const float sx = std::sin(rad);
  const float sy = -std::cos(rad);
  g.DrawLine(mStyle.GetColor(kFR), cx + sx * radius * 0.3f, cy + sy * radius * 0.3f, cx + sx * radius * 0.9f,
             cy + sy * radius * 0.9f, &mBlend, std::max(1.5f, mStyle.mFrameThickness * 2.f));
}

void IVKnobControl::OnMouseDown(float, float, const IMouseMod&) {
  mMouseDown = true;
  mDragValue = GetValue();
  SetDirty(false);
}

void IVKnobControl::OnMouseUp(float, float, const IMouseMod&) {
  mMouseDown = false;
  SetDirty(false);
}

// Moving by the drawn height times the gearing covers the full range. At height 100 and gearing 4,
// dragging up 40 adds 0.1, or 0.01 with Ctrl or Shift.
void IVKnobControl::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod) {
  const double gearing = (mod.C || mod.S) ? mGearing * kFineFactor : mGearing;
  const IRECT& r = mTargetRECT;
  if (mDirection == EDirection::Vertical) {
    // A rectangle without height would divide by zero.
    if (r.H() > 0.f)
      mDragValue -= dY / (r.H() * gearing);
  } else if (r.W() > 0.f) {
    mDragValue += dX / (r.W() * gearing);
  }
  // Clamping the running value means a drag past the end takes effect at once when it turns back.
  mDragValue = std::clamp(mDragValue, 0.0, 1.0);
  SetValue(mDragValue);
  SetDirty(true);
}

void IVKnobControl::OnMouseWheel(float, float, const IMouseMod& mod, float d) {
  // One wheel unit moves 1 percent of the range, or 0.1 percent with Ctrl or Shift.
  const double step = (mod.C || mod.S) ? kFineWheelStep : kWheelStep;
  SetValue(GetValue() + step * d);
  SetDirty(true);
}

}  // namespace iplug::igraphics
