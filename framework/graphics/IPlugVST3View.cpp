#include "framework/graphics/IPlugVST3View.h"

#include <cstring>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IKeyPress.h"
#include "framework/graphics/Utf8.h"
#include "framework/graphics/X11Window.h"

namespace iplug::igraphics {

using namespace Steinberg;

namespace {
// The SDK's virtual key codes and modifier bits (keycodes.h).
enum Vst3Key : int16 {
  kVst3Back = 1, kVst3Tab = 2, kVst3Return = 4, kVst3Escape = 6, kVst3Space = 7, kVst3Next = 8, kVst3End = 9, kVst3Home = 10,
  kVst3Left = 11, kVst3Up = 12, kVst3Right = 13, kVst3Down = 14, kVst3PageUp = 15, kVst3PageDown = 16, kVst3Enter = 19,
  kVst3Delete = 22,
};
enum Vst3Modifier : int16 { kVst3Shift = 1 << 0, kVst3Alt = 1 << 1, kVst3Command = 1 << 2, kVst3Control = 1 << 3 };

// Codes without a case, kVst3Space among them, give kVK_NONE. onKeyDown then falls back on the
// character, so a space arrives as text when the host sends key 0x20.
int VirtualKeyFromVst3(int16 keyCode) {
  switch (keyCode) {
    case kVst3Back: return kVK_BACK;
    case kVst3Tab: return kVK_TAB;
    case kVst3Return: case kVst3Enter: return kVK_RETURN;
    case kVst3Escape: return kVK_ESCAPE;
    case kVst3Next: case kVst3PageDown: return kVK_NEXT;
    case kVst3PageUp: return kVK_PRIOR;
    case kVst3End: return kVK_END;
    case kVst3Home: return kVK_HOME;
    case kVst3Left: return kVK_LEFT;
    case kVst3Up: return kVK_UP;
    case kVst3Right: return kVK_RIGHT;
    case kVst3Down: return kVK_DOWN;
    case kVst3Delete: return kVK_DELETE;
    default: return kVK_NONE;
  }
}

// The size comes from the type TUID, 16 bytes, because the parameter a has decayed to a pointer.
bool SameIid(const TUID a, const FUID& b) { return std::memcmp(a, b.toTUID(), sizeof(TUID)) == 0; }
}  // namespace

IPlugVST3View::IPlugVST3View(IGraphicsDelegate& delegate) : mDelegate(&delegate) {}

IPlugVST3View::~IPlugVST3View() {
  // Close comes first, while the delegate and the frame can still be used. After DelegateGone the
  // delegate is null and gets no further call.
  Close();
  if (mDelegate)
    mDelegate->OnViewDestroyed(this);
  if (mFrame)
    mFrame->release();
}

tresult PLUGIN_API IPlugVST3View::queryInterface(const TUID iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  // Both bases derive from FUnknown, so a plain conversion would be ambiguous. FUnknown is
  // answered through the IPlugView base each time, which keeps the object's identity pointer
  // constant.
  if (SameIid(iid, FUnknown::iid) || SameIid(iid, IPlugView::iid)) {
    *obj = static_cast<IPlugView*>(this);
  } else if (SameIid(iid, IPlugViewContentScaleSupport::iid)) {
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
  } else {
    *obj = nullptr;
    return kNoInterface;
  }
  addRef();
  return kResultOk;
}

uint32 PLUGIN_API IPlugVST3View::addRef() { return ++mRefCount; }

uint32 PLUGIN_API IPlugVST3View::release() {
  // Kept in a local because delete this ends the life of mRefCount before the return. The count
  // starts at 1, the creator's own reference.
  const uint32 n = --mRefCount;
  if (n == 0)
    delete this;
  return n;
}

tresult PLUGIN_API IPlugVST3View::FdHandler::queryInterface(const TUID iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  if (SameIid(iid, FUnknown::iid) || SameIid(iid, Linux::IEventHandler::iid)) {
    *obj = static_cast<Linux::IEventHandler*>(this);
    // This counts on the view, so whoever holds the handler keeps the whole view alive.
    addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

tresult PLUGIN_API IPlugVST3View::FrameTimer::queryInterface(const TUID iid, void** obj) {
  if (!obj)
    return kInvalidArgument;
  if (SameIid(iid, FUnknown::iid) || SameIid(iid, Linux::ITimerHandler::iid)) {
    *obj = static_cast<Linux::ITimerHandler*>(this);
    addRef();
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

// The descriptor is ignored, since the handler is registered for just one, the graphics
// connection.
void PLUGIN_API IPlugVST3View::FdHandler::onFDIsSet(Linux::FileDescriptor) {
  if (mView.mGraphics)
    mView.mGraphics->ProcessEvents();
}

void PLUGIN_API IPlugVST3View::FrameTimer::onTimer() {
  if (mView.mGraphics)
    mView.mGraphics->OnFrame();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported(FIDString type) {
  return (type && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0) ? kResultTrue : kResultFalse;
}

float IPlugVST3View::InitialScreenScale() {
  if (mContentScale > 0.f)
    return mContentScale;
  // Asked once: a host may ask for the size often before it attaches the view.
  if (!(mXftScale >= 0.f))
    mXftScale = X11Window::ScreenScaleFromXft();
  return mXftScale > 0.f ? mXftScale : 1.f;
}

tresult PLUGIN_API IPlugVST3View::attached(void* parent, FIDString type) {
  if (!mDelegate || mGraphics || !parent || isPlatformTypeSupported(type) != kResultTrue)
    return kResultFalse;
  std::unique_ptr<IGraphics> graphics = mDelegate->CreateGraphics();
  if (!graphics)
    return kResultFalse;
  graphics->SetScreenScale(InitialScreenScale());
  if (!graphics->OpenWindow(reinterpret_cast<unsigned long>(parent)))
    return kResultFalse;
  mGraphics = std::move(graphics);
  mGraphics->SetPlatformResizeHandler([this](int w, int h) { RequestHostResize(w, h); });
  mDelegate->AttachGraphics(mGraphics.get());
  mDelegate->LayoutUI(*mGraphics);
  mDelegate->OnUIOpen();

  ConnectRunLoop();
  // The host sized its frame from what getSize said; when the scale changed after that, the
  // window is bigger or smaller than the frame, so the host is asked to follow.
  if (mReportedWidth > 0 && (mGraphics->WindowWidth() != mReportedWidth || mGraphics->WindowHeight() != mReportedHeight))
    RequestHostResize(mGraphics->WindowWidth(), mGraphics->WindowHeight());
  mGraphics->RenderFrame(true);
  return kResultTrue;
}

void IPlugVST3View::ConnectRunLoop() {
  // A non-null mRunLoop also marks the connection as made, so repeated calls don't register twice.
  if (!mGraphics || !mFrame || mRunLoop)
    return;
  void* loop = nullptr;
  if (mFrame->queryInterface(Linux::IRunLoop::iid, &loop) != kResultOk || !loop)
    return;
  // queryInterface hands over a reference, which Close releases.
  mRunLoop = static_cast<Linux::IRunLoop*>(loop);
  mFdRegistered = mRunLoop->registerEventHandler(&mFdHandler, mGraphics->GetConnectionFd()) == kResultOk;
  // The interval is in whole milliseconds: 60 FPS gives 16.
  const auto interval = static_cast<Linux::TimerInterval>(1000 / mGraphics->FPS());
  mTimerRegistered = mRunLoop->registerTimer(&mFrameTimer, interval) == kResultOk;
  if (mDelegate)
    mDelegate->OnEditorRunLoop(mRunLoop);
}

// The order matters. Callbacks are unregistered first so none arrives during the teardown, the
// delegate hears about the closing while graphics and run loop still exist, and the loop's
// reference is dropped last.
void IPlugVST3View::Close() {
  if (mRunLoop) {
    if (mFdRegistered)
      mRunLoop->unregisterEventHandler(&mFdHandler);
    if (mTimerRegistered)
      mRunLoop->unregisterTimer(&mFrameTimer);
    mFdRegistered = mTimerRegistered = false;
  }
  if (mGraphics) {
    if (mDelegate) {
      if (mRunLoop)
        mDelegate->OnEditorRunLoop(nullptr);
      mDelegate->OnUIClose();
    }
    mGraphics->SetPlatformResizeHandler(nullptr);
    // The controls go while the delegate still has its graphics attached.
    mGraphics->RemoveAllControls();
    if (mDelegate)
      mDelegate->AttachGraphics(nullptr);
    mGraphics.reset();
  }
  if (mRunLoop) {
    mRunLoop->release();
    mRunLoop = nullptr;
  }
}

tresult PLUGIN_API IPlugVST3View::removed() {
  Close();
  return kResultOk;
}

void IPlugVST3View::DelegateGone() {
  // Runs with the delegate still set so that it gets its closing calls; the null afterwards keeps
  // later calls, and the destructor, away from it.
  Close();
  mDelegate = nullptr;
}

tresult PLUGIN_API IPlugVST3View::onWheel(float) { return kResultFalse; }

tresult PLUGIN_API IPlugVST3View::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  // Keys are taken only while an overlay is open; otherwise kResultFalse leaves them to the host,
  // for its shortcuts for example.
  if (!mGraphics || !mGraphics->HasOverlay())
    return kResultFalse;
  IKeyPress k;
  k.vk = VirtualKeyFromVst3(keyCode);
  k.S = (modifiers & kVst3Shift) != 0;
  k.A = (modifiers & kVst3Alt) != 0;
  // Control and Command both count as C.
  k.C = (modifiers & (kVst3Control | kVst3Command)) != 0;
  // A recognised control key carries no text, and characters below 0x20 are not treated as typed
  // text.
  if (k.vk == kVK_NONE && key >= 0x20)
    utf8::Append(k.utf8, static_cast<uint32_t>(key));
  if (k.vk == kVK_NONE && k.utf8.empty())
    return kResultFalse;
  return mGraphics->OnKeyDown(k) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::onKeyUp(char16, int16, int16) {
  // Claims the release as well while an overlay is open, to match the key press.
  return (mGraphics && mGraphics->HasOverlay()) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::getSize(ViewRect* size) {
  if (!size)
    return kInvalidArgument;
  int w = 0, h = 0;
  if (mGraphics) {
    w = mGraphics->WindowWidth();
    h = mGraphics->WindowHeight();
  } else if (mDelegate) {
    // The size the window will open at, the host's content scale included.
    mDelegate->GetEditorWindowSize(InitialScreenScale(), w, h);
  }
  mReportedWidth = w;
  mReportedHeight = h;
  *size = ViewRect(0, 0, w, h);
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::onSize(ViewRect* newSize) {
  if (!newSize)
    return kInvalidArgument;
  const int w = newSize->getWidth();
  const int h = newSize->getHeight();
  // Without an open editor the size is accepted but not stored.
  if (mGraphics) {
    mGraphics->SetPlatformWindowSize(w, h);
    if (mDelegate)
      mDelegate->OnParentWindowResize(w, h);
  }
  return kResultTrue;
}

void IPlugVST3View::RequestHostResize(int width, int height) {
  if (!mGraphics)
    return;
  ViewRect r(0, 0, width, height);
  // A host that agrees answers with onSize inside this call; without a host the window follows alone.
  const bool hostResized = mFrame && mFrame->resizeView(this, &r) == kResultTrue;
  // Resizing here only after a refusal avoids setting the size a second time when onSize has
  // already done it.
  if (!hostResized)
    mGraphics->SetPlatformWindowSize(width, height);
}

tresult PLUGIN_API IPlugVST3View::onFocus(TBool) { return kResultOk; }

tresult PLUGIN_API IPlugVST3View::setFrame(IPlugFrame* frame) {
  // The new frame is retained before the old one is released, so passing the same frame again
  // can't destroy it in between.
  if (frame)
    frame->addRef();
  if (mFrame)
    mFrame->release();
  mFrame = frame;
  // Some hosts hand over the frame only after attaching the view.
  ConnectRunLoop();
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::canResize() { return kResultTrue; }

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint(ViewRect* rect) {
  if (!rect)
    return kInvalidArgument;
  int w = rect->getWidth();
  int h = rect->getHeight();
  if (mDelegate)
    mDelegate->ConstrainEditorResize(w, h);
  // Only the right and bottom edges move: with left at 10 and a constrained width of 600, right
  // becomes 610.
  rect->right = rect->left + w;
  rect->bottom = rect->top + h;
  return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::setContentScaleFactor(ScaleFactor factor) {
  // Written as a negation so that NaN is rejected too.
  if (!(factor > 0.f))
    return kResultFalse;
  // Stored even without graphics, for InitialScreenScale to use at the next attach.
  mContentScale = factor;
  if (mGraphics)
    mGraphics->SetScreenScale(factor);
  return kResultTrue;
}

}  // namespace iplug::igraphics
