// The value box under a knob: the parameter's display text and label, and a text entry on a
// left click through which the user types a new value. Editor thread only.
#pragma once

#include "framework/graphics/ICaptionControl.h"

namespace quistleden::controls::typed_value {

class TypedCaptionControl : public iplug::igraphics::ICaptionControl {
 public:
  // Characters the entry takes.
  static constexpr int kEntryLength = 16;
  // Height of the entry field, centred on the caption.
  static constexpr float kEntryHeight = 18.f;

  // entryText styles the entry field; its colour is also the caption's while the mouse is over it.
  TypedCaptionControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IText& text,
                      const iplug::igraphics::IText& entryText);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

 private:
  iplug::igraphics::IText mEntryText;
};

}  // namespace quistleden::controls::typed_value
