// A latching button that is no parameter: it shows and flips a state that the
// plug-in keeps (the DELTA listening switch), so the state outlives the editor.
#pragma once

#include <functional>
#include <string>

#include "framework/graphics/IControl.h"

namespace smoother_panel {

class LatchButtonControl : public iplug::igraphics::IControl {
 public:
  using GetState = std::function<bool()>;
  using SetState = std::function<void(bool)>;

  LatchButtonControl(const iplug::igraphics::IRECT& bounds, const char* label, const iplug::igraphics::IText& text,
                     const iplug::igraphics::IColor& accent, GetState getState, SetState setState);

  // The state lives in the plug-in and may change without this control: redrawn when it does.
  void OnDisplayFrame() override;
  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  std::string mLatchLabel;
  iplug::igraphics::IText mLatchText;
  iplug::igraphics::IColor mAccent;
  iplug::igraphics::IColor mOffFrame{82, 250, 250, 250};
  GetState mGetState;
  SetState mSetState;
  bool mShownLit = false;
};

}  // namespace smoother_panel
