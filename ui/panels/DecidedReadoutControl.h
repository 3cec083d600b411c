// The WIDTH panel's status line under the knob, e.g. "chose STEREO": a dim first part and a
// bright second part, centred as a pair. Asks its hook on every display frame and is redrawn
// when the answer changes.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "framework/graphics/IControl.h"

namespace width_panel {

class DecidedReadoutControl : public iplug::igraphics::IControl {
 public:
  using StatusFunc = std::function<std::pair<std::string, std::string>()>;
  static constexpr float kPartGap = 4.f;

  DecidedReadoutControl(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IText& firstText,
                        const iplug::igraphics::IText& secondText, StatusFunc status);

  void OnDisplayFrame() override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  iplug::igraphics::IText mFirstText;
  iplug::igraphics::IText mSecondText;
  StatusFunc mStatus;
  std::pair<std::string, std::string> mShown;
};

}  // namespace width_panel
