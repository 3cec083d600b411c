// A two-state switch for one parameter, drawn as a rounded pill with a status dot and a label.
// A lock hook can hold it on (drawn faded, ignoring presses), and its lit state can be inverted
// (the header's Bypass pill is lit while the plug-in is active). Editor thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/graphics/IControl.h"

namespace quistleden::controls {

class PillToggleControl : public iplug::igraphics::IControl {
 public:
  // How much a locked pill's blend weight is kept.
  static constexpr float kLockedBlendWeight = 0.55f;
  // Diameter of the status dot at scale 1.
  static constexpr float kDotDiameter = 5.f;

  PillToggleControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* offLabel, const char* onLabel,
                    const iplug::igraphics::IText& text, float scale, const iplug::igraphics::IColor& accent,
                    bool inverted);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  // A double click is one click: its first press has toggled already, so the pill toggles once
  // (a locked pill not at all) instead of returning to its default.
  void OnMouseDblClick(float, float, const iplug::igraphics::IMouseMod&) override {}
  void Draw(iplug::igraphics::IGraphics& g) override;

  // What the pill shows now: the lock and the parameter's value decide.
  struct Look {
    bool locked;
    bool on;
    bool lit;
    const std::string& label;
  };
  Look CurrentLook() const;

  // Holds the pill on while it answers true; asked on every draw and press, so it must be cheap
  // and must not change parameters. Empty: never locked.
  std::function<bool()> mLockHook;

 private:
  iplug::igraphics::IColor mFillColor{255, 20, 20, 20};
  iplug::igraphics::IColor mOutlineColor{56, 250, 250, 250};
  iplug::igraphics::IColor mLitOutlineColor{107, 250, 250, 250};
  iplug::igraphics::IColor mLitDotColor;
  iplug::igraphics::IColor mDotColor{56, 250, 250, 250};
  std::string mOffLabel;
  std::string mOnLabel;
  iplug::igraphics::IText mLabelText;
  float mScale;
  bool mInverted;
};

}  // namespace quistleden::controls
