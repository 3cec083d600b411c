#pragma once
// The editor side of a plug-in: the stored editor size, the hooks the editor's window calls, the
// two function objects from which the graphics layer builds the editor, and the edit gestures the
// editor's controls start. Everything here runs on the host's main thread.

#include "framework/IPlugConstants.h"
#include "framework/graphics/IGraphicsDelegate.h"
#include "framework/graphics/IGraphicsTypes.h"

#include <functional>
#include <memory>

namespace iplug {

namespace igraphics {
class IGraphics;
}

class IParam;

// Message boxes of the editor: the buttons offered (EMsgBoxType) and the answer given
// (EMsgBoxResult) come with the graphics layer's types. The completion receives the answer, on
// the main thread, once the user has answered.
using MsgBoxCompletionHandlerFunc = IMsgBoxCompletionHandlerFunc;

// It is also what the graphics layer sees of the plug-in (igraphics::IGraphicsDelegate).
class IEditorDelegate : public igraphics::IGraphicsDelegate {
public:
  // Builds the editor's graphics object; installed by the plug-in, called when the view opens.
  using MakeGraphicsFunc = std::function<std::unique_ptr<igraphics::IGraphics>()>;
  // Lays out the controls on a fresh graphics object.
  using LayoutFunc = std::function<void(igraphics::IGraphics* pGraphics)>;
  // Shows a message box in the open editor (see ShowMessageBox).
  using ShowMessageBoxFunc =
      std::function<void(const char* text, const char* caption, EMsgBoxType type, MsgBoxCompletionHandlerFunc completion)>;

  IEditorDelegate() = default;
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;
  virtual ~IEditorDelegate() = default;

  // Main thread: the editor window was opened (after its graphics object exists).
  virtual void OnUIOpen() {}
  // Main thread: the editor window is about to close.
  virtual void OnUIClose() {}
  // Main thread: the host resized the window that holds the editor.
  virtual void OnParentWindowResize(int width, int height) { (void)width; (void)height; }
  // Main thread: a size the host or the user asks for; adjust it to an allowed size, return
  // whether the (adjusted) size may be taken.
  virtual bool ConstrainEditorResize(int& width, int& height) const { (void)width; (void)height; return true; }
  // Main thread: a parameter has a new value (from the editor, the host, a reset or a restore).
  virtual void OnParamChangeUI(int paramIdx, EParamSource source) { (void)paramIdx; (void)source; }

  // Edit gestures from the editor's controls (main thread): begin, send values, end.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  // Sets the parameter (constrained), informs the host and calls OnParamChangeUI with kUI.
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;

  // Parameter access for the editor; null for an index out of range.
  virtual IParam* GetParam(int paramIdx) = 0;
  virtual const IParam* GetParam(int paramIdx) const = 0;
  virtual int NParams() const = 0;

  int GetEditorWidth() const override { return mEditorWidth; }
  int GetEditorHeight() const override { return mEditorHeight; }
  void SetEditorSize(int width, int height) {
    mEditorWidth = width;
    mEditorHeight = height;
  }

  // Main thread: shows a message box in the open editor. The answer arrives later through the
  // completion (never by blocking). While no editor is open the message is dropped and the
  // completion is never called; a box still open when the editor closes goes with its completion.
  void ShowMessageBox(const char* text, const char* caption, EMsgBoxType type,
                      MsgBoxCompletionHandlerFunc completion = nullptr) {
    if (mShowMessageBoxFunc)
      mShowMessageBoxFunc(text, caption, type, std::move(completion));
  }
  // Whether ShowMessageBox has an editor to show its box in.
  bool CanShowMessageBox() const { return static_cast<bool>(mShowMessageBoxFunc); }
  // Main thread: shows every parameter's current value in the open editor's controls; nothing
  // while no editor is open.
  virtual void SendCurrentParamValuesFromDelegate();
  // Main thread: one parameter's value (normalised, or plain when normalized is false) to its controls.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  // The open editor's graphics object, or null while the editor is closed.
  igraphics::IGraphics* GetUI() const { return mGraphics; }

  // What the graphics layer asks of the plug-in side (igraphics::IGraphicsDelegate).
  double GetParamNormalized(int paramIdx) const override;
  double GetParamDefaultNormalized(int paramIdx) const override;
  std::string GetParamDisplayText(int paramIdx, double normalized) const override;
  std::string GetParamLabel(int paramIdx) const override;
  std::unique_ptr<igraphics::IGraphics> CreateGraphics() override;
  // Also installs (and with null removes) the message box function of the open editor.
  void AttachGraphics(igraphics::IGraphics* graphics) override;
  void LayoutUI(igraphics::IGraphics& graphics) override;
  void EditorResizeFromUI(int width, int height, bool needsPlatformResize) override;

  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;
  // Installed by the editor while it is open, removed when it closes.
  ShowMessageBoxFunc mShowMessageBoxFunc;

private:
  igraphics::IGraphics* mGraphics = nullptr;
  int mEditorWidth = 0;
  int mEditorHeight = 0;
};

} // namespace iplug
