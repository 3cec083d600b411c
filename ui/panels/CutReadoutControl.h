// The SMOOTHER panel's CUT readout: the deepest current cut of the smoother,
// held for 1.5 s at each new peak and then eased towards the live value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/graphics/IControl.h"

namespace smoother_panel {

class CutReadoutControl : public iplug::igraphics::IControl {
 public:
  using CutHook = std::function<float()>;

  static constexpr float kMaxFrameSeconds = 0.25f;
  static constexpr float kHoldSeconds = 1.5f;
  // Fraction of the distance to the live value covered per second after the hold.
  static constexpr float kFallRate = 6.f;
  static constexpr float kShownCutDb = 0.05f;

  CutReadoutControl(const iplug::igraphics::IRECT& bounds, CutHook cutHook);

  // Advances the hold with the clock and marks the readout dirty when its text changes.
  void OnDisplayFrame() override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  bool ShowsLiveReading() const override { return true; }

  // One frame of the hold at the steady-clock time nowNs; OnDisplayFrame calls it with the clock.
  void Advance(int64_t nowNs);
  // The value text of the held cut.
  std::string ValueText() const;
  float GetHeldCutDb() const { return mHeldCutDb; }

  iplug::igraphics::IText mCaptionText{12.f, iplug::igraphics::IColor(107, 250, 250, 250), "Roboto-Regular"};
  iplug::igraphics::IText mCutValueText{12.f, iplug::igraphics::IColor(255, 250, 250, 250), "Roboto-Regular"};

 private:
  CutHook mCutHook;
  float mHeldCutDb = 0.f;
  float mHoldSeconds = 0.f;
  int64_t mLastTimeNs;
  std::string mShownText;
};

}  // namespace smoother_panel
