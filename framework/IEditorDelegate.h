#pragma once
// The editor side of a plug-in: the stored editor size, the hooks the editor's window calls, the
// two function objects from which the graphics layer builds the editor, and the edit gestures the
// editor's controls start. Everything here runs on the host's main thread.

#include "framework/IPlugConstants.h"

#include <functional>
#include <memory>

namespace iplug {

namespace igraphics {
class IGraphics;
}

class IParam;

class IEditorDelegate {
public:
  // Builds the editor's graphics object; installed by the plug-in, called when the view opens.
  using MakeGraphicsFunc = std::function<std::unique_ptr<igraphics::IGraphics>()>;
  // Lays out the controls on a fresh graphics object.
  using LayoutFunc = std::function<void(igraphics::IGraphics* pGraphics)>;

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

  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }
  void SetEditorSize(int width, int height) {
    mEditorWidth = width;
    mEditorHeight = height;
  }

  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

private:
  int mEditorWidth = 0;
  int mEditorHeight = 0;
};

} // namespace iplug
