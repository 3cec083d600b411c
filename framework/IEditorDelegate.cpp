/*
 * Connects the parameters to the editor's graphics object: reads values and texts for it, runs the
 * installed build and layout functions, and pushes new values to its controls. AttachGraphics sets
 * the pointer that both push methods depend on; without it they do nothing.
 */
#include "framework/IEditorDelegate.h"

#include "framework/IParam.h"
#include "framework/graphics/IGraphics.h"

namespace iplug {

double IEditorDelegate::GetParamNormalized(int paramIdx) const {
  const IParam* p = GetParam(paramIdx);
  return p ? p->GetNormalized() : 0.0;
}

double IEditorDelegate::GetParamDefaultNormalized(int paramIdx) const {
  const IParam* p = GetParam(paramIdx);
  return p ? p->GetDefault(true) : 0.0;
}

// Converts to the parameter's own units first, because DisplayText expects those. An index without
// a parameter gives an empty text.
std::string IEditorDelegate::GetParamDisplayText(int paramIdx, double normalized) const {
  const IParam* p = GetParam(paramIdx);
  return p ? p->DisplayText(p->FromNormalized(normalized)) : std::string();
}

std::string IEditorDelegate::GetParamLabel(int paramIdx) const {
  const IParam* p = GetParam(paramIdx);
  return p ? p->GetLabel() : std::string();
}

std::unique_ptr<igraphics::IGraphics> IEditorDelegate::CreateGraphics() {
  return mMakeGraphicsFunc ? mMakeGraphicsFunc() : nullptr;
}

// The message box function captures the bare pointer, so null must be attached before the graphics
// object is destroyed; that clears both the pointer and the function.
void IEditorDelegate::AttachGraphics(igraphics::IGraphics* graphics) {
  mGraphics = graphics;
  if (graphics)
    mShowMessageBoxFunc = [graphics](const char* text, const char* caption, EMsgBoxType type,
                                     MsgBoxCompletionHandlerFunc completion) {
      graphics->ShowMessageBox(text, caption, type, std::move(completion));
    };
  else
    mShowMessageBoxFunc = nullptr;
}

void IEditorDelegate::LayoutUI(igraphics::IGraphics& graphics) {
  if (mLayoutFunc)
    mLayoutFunc(&graphics);
}

void IEditorDelegate::EditorResizeFromUI(int width, int height, bool /*needsPlatformResize*/) {
  // The view asks the host to follow; the size is remembered either way.
  SetEditorSize(width, height);
}

void IEditorDelegate::SendCurrentParamValuesFromDelegate() {
  if (!mGraphics)
    return;
  // Brings every control up to date in one pass, using the values held by the parameters.
  for (int i = 0; i < NParams(); ++i)
    mGraphics->SetControlValueAfterParamChange(i, GetParamNormalized(i));
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  const IParam* p = GetParam(paramIdx);
  if (!mGraphics || !p)
    return;
  // Controls receive normalised values, so a value in the parameter's own units is converted
  // first.
  mGraphics->SetControlValueAfterParamChange(paramIdx, normalized ? value : p->ToNormalized(value));
}

}  // namespace iplug
