// The plug-in's VST3 editor view on Linux: an X11 embedded window
// (kPlatformTypeX11EmbedWindowID) holding the graphics object, driven by the
// host's run loop (an fd handler for X11 input, a timer for the frames), sized
// through the delegate's ConstrainEditorResize and OnParentWindowResize, and
// scaled by the host's content scale. Main thread only.
#pragma once

#include <atomic>
#include <memory>

#include "framework/graphics/IGraphicsDelegate.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

namespace iplug::igraphics {

class IGraphics;

class IPlugVST3View : public Steinberg::IPlugView, public Steinberg::IPlugViewContentScaleSupport {
 public:
  // The delegate must outlive the view or call DelegateGone first.
  explicit IPlugVST3View(IGraphicsDelegate& delegate);
  virtual ~IPlugVST3View();
  IPlugVST3View(const IPlugVST3View&) = delete;
  IPlugVST3View& operator=(const IPlugVST3View&) = delete;

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPlugView
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onWheel(float distance) override;
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  Steinberg::tresult PLUGIN_API canResize() override;
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  // IPlugViewContentScaleSupport
  Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

  // The open graphics object, or null.
  IGraphics* GetGraphics() const { return mGraphics.get(); }
  // The plug-in side is going away: close the editor and forget the delegate.
  void DelegateGone();

 private:
  // Run-loop callbacks; their reference counts are the view's.
  class FdHandler : public Steinberg::Linux::IEventHandler {
   public:
    explicit FdHandler(IPlugVST3View& view) : mView(view) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return mView.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mView.release(); }
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

   private:
    IPlugVST3View& mView;
  };
  class FrameTimer : public Steinberg::Linux::ITimerHandler {
   public:
    explicit FrameTimer(IPlugVST3View& view) : mView(view) {}
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return mView.addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return mView.release(); }
    void PLUGIN_API onTimer() override;

   private:
    IPlugVST3View& mView;
  };

  void Close();
  // Registers the X11 input handler and the frame timer on the frame's run loop, once both exist.
  void ConnectRunLoop();
  void RequestHostResize(int width, int height);
  float InitialScreenScale();

  std::atomic<Steinberg::uint32> mRefCount{1};
  IGraphicsDelegate* mDelegate;
  Steinberg::IPlugFrame* mFrame = nullptr;
  Steinberg::Linux::IRunLoop* mRunLoop = nullptr;
  std::unique_ptr<IGraphics> mGraphics;
  FdHandler mFdHandler{*this};
  FrameTimer mFrameTimer{*this};
  bool mFdRegistered = false;
  bool mTimerRegistered = false;
  float mContentScale = 0.f;  // 0 until the host says
  float mXftScale = -1.f;     // the display's Xft.dpi / 96 (0: none), once asked
  // The size getSize last told the host (0 before it asked).
  int mReportedWidth = 0;
  int mReportedHeight = 0;
};

}  // namespace iplug::igraphics
