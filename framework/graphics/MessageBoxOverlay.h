// The drawn message box: a caption, wrapped text and OK or Yes/No buttons over
// a dimmed editor. The answer goes to the completion function after it closes.
#pragma once

#include <string>
#include <vector>

#include "framework/graphics/IGraphicsOverlay.h"
#include "framework/graphics/IText.h"

namespace iplug::igraphics {

class MessageBoxOverlay : public IGraphicsOverlay {
 public:
  MessageBoxOverlay(IGraphics& g, std::string text, std::string caption, EMsgBoxType type, IMsgBoxCompletionHandlerFunc done);

  EKind Kind() const override { return EKind::MessageBox; }
  IRECT Bounds() const override;
  void Draw(IGraphics& g) override;
  OverlayAction OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseMove(float x, float y, bool buttonDown) override;
  OverlayAction OnKeyDown(const IKeyPress& key) override;
  OverlayAction Dismiss() override { return Answer(mType == kMB_YESNO ? kNO : kOK); }

 private:
  void Layout();
  OverlayAction Answer(EMsgBoxResult result);

  IGraphics& mGraphics;
  std::string mTextStr;
  std::string mCaption;
  EMsgBoxType mType;
  IMsgBoxCompletionHandlerFunc mDone;
  IText mCaptionStyle;
  IText mBodyStyle;
  IText mButtonStyle;
  std::vector<std::string> mLines;
  std::vector<IRECT> mButtons;
  IRECT mBox;
  int mHover = -1;
};

}  // namespace iplug::igraphics
