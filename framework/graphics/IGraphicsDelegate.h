// What the editor layer needs from the plug-in side: parameter values and
// texts, the edit gestures towards the host, the editor size and the hooks that
// build and tear down the editor. The plug-in's editor delegate implements it.
// Every call is made on the host's main thread.
#pragma once

#include <cmath>
#include <memory>
#include <string>

namespace iplug {
class IParam;
}
namespace Steinberg::Linux {
class IRunLoop;
}

namespace iplug::igraphics {

class IGraphics;
class IPlugVST3View;

class IGraphicsDelegate {
 public:
  virtual ~IGraphicsDelegate() = default;

  // Parameters, addressed by index; values are normalised 0..1.
  virtual int NParams() const = 0;
  virtual double GetParamNormalized(int paramIdx) const = 0;
  virtual double GetParamDefaultNormalized(int paramIdx) const = 0;
  // Display text of a normalised value, without the label.
  virtual std::string GetParamDisplayText(int paramIdx, double normalized) const = 0;
  virtual std::string GetParamLabel(int paramIdx) const = 0;
  // The plug-in side's parameter object, for code that knows its type; may be null.
  virtual const iplug::IParam* GetParam(int /*paramIdx*/) const { return nullptr; }

  // Edit gestures from the editor towards the host.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void SendParameterValueFromUI(int paramIdx, double normalized) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;

  // Editor lifecycle, in the order the view calls them: CreateGraphics (the
  // make-graphics hook), the window opens, AttachGraphics, LayoutUI (the layout
  // hook), OnUIOpen; on closing OnUIClose, AttachGraphics(nullptr), destruction.
  virtual std::unique_ptr<IGraphics> CreateGraphics() = 0;
  virtual void AttachGraphics(IGraphics* graphics) = 0;
  virtual void LayoutUI(IGraphics& graphics) = 0;
  virtual void OnUIOpen() {}
  virtual void OnUIClose() {}

  // Sizes in physical pixels. ConstrainEditorResize adjusts a proposed size in
  // place and answers true only when it was acceptable unchanged.
  virtual bool ConstrainEditorResize(int& /*width*/, int& /*height*/) const { return true; }
  virtual void OnParentWindowResize(int /*width*/, int /*height*/) {}
  virtual int GetEditorWidth() const = 0;
  virtual int GetEditorHeight() const = 0;
  // The size the editor's window would have if it opened now at this screen scale, which is
  // what a host is told before the window exists. By default the stored size, taken as being
  // at screen scale 1.
  virtual void GetEditorWindowSize(float screenScale, int& width, int& height) const {
    width = static_cast<int>(std::lround(static_cast<float>(GetEditorWidth()) * screenScale));
    height = static_cast<int>(std::lround(static_cast<float>(GetEditorHeight()) * screenScale));
  }
  // The graphics object changed its window size (the view asks the host when needsPlatformResize).
  virtual void EditorResizeFromUI(int width, int height, bool needsPlatformResize) = 0;

  // The host's run loop of the open editor, or null once it closes.
  virtual void OnEditorRunLoop(Steinberg::Linux::IRunLoop* /*runLoop*/) {}
  // A view of this delegate is being destroyed.
  virtual void OnViewDestroyed(IPlugVST3View* /*view*/) {}
};

}  // namespace iplug::igraphics
