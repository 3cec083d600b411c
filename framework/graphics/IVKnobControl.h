// The framework's vector knob: a round handle with a pointer and a value arc
// over an angular travel, dragged vertically or horizontally with a gearing.
#pragma once

#include <string>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IVStyle.h"

namespace iplug::igraphics {

inline constexpr double DEFAULT_GEARING = 4.0;

class IVKnobControl : public IControl {
 public:
  IVKnobControl(const IRECT& bounds, int paramIdx, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                bool valueIsEditable = false, bool valueInWidget = false, float a1 = -135.f, float a2 = 135.f,
                float aAnchor = -135.f, EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING,
                float trackSize = 2.f);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnResize() override { UpdateWidgetBounds(); }

  // Drawing steps the subclasses may replace; angles in degrees, 0 up, clockwise.
  virtual void DrawWidget(IGraphics& g);
  virtual void DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius);
  virtual void DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius);

  const IVStyle& GetStyle() const { return mStyle; }
  float GetAngleForValue(double value) const { return mAngle1 + static_cast<float>(value) * (mAngle2 - mAngle1); }

 protected:
  void UpdateWidgetBounds();

  std::string mLabelStr;
  IVStyle mStyle;
  bool mValueIsEditable;
  bool mValueInWidget;
  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
  EDirection mDirection;
  double mGearing;
  float mTrackSize;
  bool mMouseDown = false;
  double mDragValue = 0.0;
  IRECT mWidgetBounds;
  IRECT mLabelBounds;
  IRECT mValueBounds;
};

}  // namespace iplug::igraphics
