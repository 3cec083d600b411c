#include "framework/graphics/X11Window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IKeyPress.h"
#include "framework/graphics/NanoVG.h"
#include "framework/graphics/Utf8.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace iplug::igraphics {

namespace {
constexpr int kRequiredStencilBits = 8;

// X errors on our own connection (a vanished parent, say) must not end the host.
int gLastXError = 0;
// Keeps just the latest code: a trap learns that something failed, not how often.
int CollectXError(Display*, XErrorEvent* e) {
  gLastXError = e->error_code;
  return 0;
}

// Xlib has one error handler per process, so it is borrowed for a scope and then put back. Errors
// arrive asynchronously, hence the syncs: the first delivers older errors to the previous handler,
// the last collects ours before that handler returns. Traps must not be nested, as an inner one
// resets the code the outer one may have collected.
class ScopedErrorTrap {
 public:
  explicit ScopedErrorTrap(Display* d) : mDisplay(d) {
    XSync(mDisplay, False);
    gLastXError = 0;
    mPrevious = XSetErrorHandler(CollectXError);
  }
  ~ScopedErrorTrap() {
    XSync(mDisplay, False);
    XSetErrorHandler(mPrevious);
  }
  // The sync waits for the server to answer, so requests already sent are covered by the result.
  bool Failed() {
    XSync(mDisplay, False);
    return gLastXError != 0;
  }

 private:
  Display* mDisplay;
  int (*mPrevious)(Display*, XErrorEvent*) = nullptr;
};

// Keypad navigation keys share the codes of the main ones. kVK_NONE tells HandleEvent to try the
// key as text instead.
int KeysymToVirtualKey(KeySym ks) {
  switch (ks) {
    case XK_BackSpace: return kVK_BACK;
    case XK_Tab: case XK_ISO_Left_Tab: return kVK_TAB;
    case XK_Return: case XK_KP_Enter: return kVK_RETURN;
    case XK_Escape: return kVK_ESCAPE;
    case XK_Prior: case XK_KP_Prior: return kVK_PRIOR;
    case XK_Next: case XK_KP_Next: return kVK_NEXT;
    case XK_End: case XK_KP_End: return kVK_END;
    case XK_Home: case XK_KP_Home: return kVK_HOME;
    case XK_Left: case XK_KP_Left: return kVK_LEFT;
    case XK_Up: case XK_KP_Up: return kVK_UP;
    case XK_Right: case XK_KP_Right: return kVK_RIGHT;
    case XK_Down: case XK_KP_Down: return kVK_DOWN;
    case XK_Delete: case XK_KP_Delete: return kVK_DELETE;
    default: return kVK_NONE;
  }
}

// The middle button counts as left, matching the press and release handling in HandleEvent. X
// reports the state from just before an event, so a press does not yet show its own button here.
IMouseMod ModFromState(unsigned int state) {
  return IMouseMod((state & (Button1Mask | Button2Mask)) != 0, (state & Button3Mask) != 0, (state & ShiftMask) != 0,
                   (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}
}  // namespace

struct X11Window::Impl {
  Display* display = nullptr;
  Window window = 0;
  Colormap colormap = 0;
  GLXContext context = nullptr;
  GLuint fbo = 0;
  GLuint colorBuffer = 0;
  GLuint stencilBuffer = 0;
  int canvasW = 0;
  int canvasH = 0;
  int windowW = 0;
  int windowH = 0;
  Cursor cursors[3] = {0, 0, 0};  // arrow, hand, diagonal resize
  // Copies part of the back buffer to the window without a swap (GLX_MESA_copy_sub_buffer).
  void (*copySubBuffer)(Display*, GLXDrawable, int, int, int, int) = nullptr;
  // The window shows the whole canvas at its current size, so parts of it may be shown alone.
  bool shownWhole = false;
  // The host destroyed its window (and ours with it) before closing the editor.
  bool gone = false;

  // The GL context must be current. Zeroing the names makes a second call harmless and lets
  // BeginCanvas see that a new canvas is needed.
  void DestroyCanvas() {
    if (fbo)
      glDeleteFramebuffers(1, &fbo);
    if (colorBuffer)
      glDeleteRenderbuffers(1, &colorBuffer);
    if (stencilBuffer)
      glDeleteRenderbuffers(1, &stencilBuffer);
    fbo = colorBuffer = stencilBuffer = 0;
    canvasW = canvasH = 0;
  }
};

X11Window::X11Window(IGraphics& graphics) : mGraphics(graphics), mImpl(std::make_unique<Impl>()) {}

std::unique_ptr<X11Window> X11Window::Create(IGraphics& graphics, unsigned long parent, int width, int height) {
  std::unique_ptr<X11Window> w(new X11Window(graphics));
  Impl& x = *w->mImpl;
  x.display = XOpenDisplay(nullptr);
  if (!x.display)
    return nullptr;
  width = std::max(1, width);
  height = std::max(1, height);

  const int screen = DefaultScreen(x.display);
  const int attribs[] = {GLX_X_RENDERABLE, True, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                         GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                         GLX_STENCIL_SIZE, kRequiredStencilBits, GLX_DOUBLEBUFFER, True, None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(x.display, screen, attribs, &count);
  if (!configs || count < 1) {
    std::fprintf(stderr, "Elvarossine editor: no GLX visual with an %d-bit stencil buffer\n", kRequiredStencilBits);
    if (configs)
      XFree(configs);
    return nullptr;
  }
  GLXFBConfig config = configs[0];
  XFree(configs);
  XVisualInfo* visual = glXGetVisualFromFBConfig(x.display, config);
  if (!visual)
    return nullptr;

  {
    ScopedErrorTrap trap(x.display);
    x.colormap = XCreateColormap(x.display, RootWindow(x.display, screen), visual->visual, AllocNone);
    XSetWindowAttributes swa{};
    swa.colormap = x.colormap;
    swa.background_pixel = 0;
    swa.border_pixel = 0;
    swa.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                     LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    x.window = XCreateWindow(x.display, static_cast<Window>(parent), 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 0, visual->depth, InputOutput, visual->visual,
                             CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &swa);
    if (trap.Failed()) {
      XFree(visual);
      if (x.colormap)
        XFreeColormap(x.display, x.colormap);
      x.colormap = 0;
      x.window = 0;
      XCloseDisplay(x.display);
      x.display = nullptr;
      return nullptr;
    }
  }
  XFree(visual);
  x.windowW = width;
  x.windowH = height;
  XMapWindow(x.display, x.window);

  x.context = glXCreateNewContext(x.display, config, GLX_RGBA_TYPE, nullptr, True);
  if (!x.context || !glXMakeCurrent(x.display, x.window, x.context))
    return nullptr;  // the destructor releases what was made

  GLint stencilBits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  if (stencilBits < kRequiredStencilBits)
    std::fprintf(stderr, "Elvarossine editor: the window has %d stencil bits; the canvas brings its own\n", stencilBits);

  // Frames come from the host's timer; never block its thread on the display's refresh.
  using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
  if (auto f = reinterpret_cast<SwapIntervalExt>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT"))))
    if (const char* ext = glXQueryExtensionsString(x.display, screen); ext && std::strstr(ext, "GLX_EXT_swap_control"))
      f(x.display, x.window, 0);

  using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);
  if (const char* ext = glXQueryExtensionsString(x.display, screen); ext && std::strstr(ext, "GLX_MESA_copy_sub_buffer"))
    x.copySubBuffer =
        reinterpret_cast<CopySubBuffer>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));

  w->mVG = nvgCreateGL2(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
  if (!w->mVG)
    return nullptr;
  x.cursors[0] = XCreateFontCursor(x.display, XC_left_ptr);
  x.cursors[1] = XCreateFontCursor(x.display, XC_hand2);
  x.cursors[2] = XCreateFontCursor(x.display, XC_bottom_right_corner);
  XFlush(x.display);
  return w;
}

// The order matters: NanoVG and the canvas delete GL objects and need the context current, the
// context is released before it is destroyed, and the connection the other handles belong to
// closes last.
X11Window::~X11Window() {
  Impl& x = *mImpl;
  if (!x.display)
    return;
  {
    // The window may be gone already; its errors must not reach the host's handler.
    ScopedErrorTrap trap(x.display);
    if (x.context) {
      glXMakeCurrent(x.display, x.window, x.context);
      if (mVG)
        nvgDeleteGL2(mVG);
      x.DestroyCanvas();
      glXMakeCurrent(x.display, 0, nullptr);
      glXDestroyContext(x.display, x.context);
    }
    for (Cursor c : x.cursors)
      if (c)
        XFreeCursor(x.display, c);
    if (x.window && !x.gone)
      XDestroyWindow(x.display, x.window);
  }
  if (x.colormap)
    XFreeColormap(x.display, x.colormap);
  XCloseDisplay(x.display);
}

unsigned long X11Window::WindowId() const { return mImpl->window; }
int X11Window::ConnectionFd() const { return mImpl->display ? ConnectionNumber(mImpl->display) : -1; }

void X11Window::MakeCurrent() {
  if (mImpl->context)
    glXMakeCurrent(mImpl->display, mImpl->window, mImpl->context);
}

void X11Window::SetSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == mImpl->windowW && height == mImpl->windowH)
    return;
  mImpl->windowW = width;
  mImpl->windowH = height;
  mImpl->shownWhole = false;
  if (mImpl->gone)
    return;
  ScopedErrorTrap trap(mImpl->display);
  XResizeWindow(mImpl->display, mImpl->window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  mImpl->gone = trap.Failed();
}

void X11Window::SetCursor(ECursor cursor) {
  // Indexes follow the order in which Create fills the cursors; other cursor kinds fall back to
  // the arrow.
  const int i = cursor == ECursor::HAND ? 1 : cursor == ECursor::SIZENWSE ? 2 : 0;
  if (mImpl->gone)
    return;
  ScopedErrorTrap trap(mImpl->display);
  XDefineCursor(mImpl->display, mImpl->window, mImpl->cursors[i]);
  XFlush(mImpl->display);
}

bool X11Window::HasCanvas(int width, int height) const {
  return mImpl->fbo != 0 && mImpl->canvasW == width && mImpl->canvasH == height;
}

bool X11Window::BeginCanvas(int width, int height, bool& recreated) {
  Impl& x = *mImpl;
  recreated = false;
  if (x.gone)
    return false;
  MakeCurrent();
  if (x.fbo == 0 || x.canvasW != width || x.canvasH != height) {
    x.DestroyCanvas();
    glGenFramebuffers(1, &x.fbo);
    glGenRenderbuffers(1, &x.colorBuffer);
    glGenRenderbuffers(1, &x.stencilBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, x.fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, x.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, x.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, x.stencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, x.stencilBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, x.stencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      x.DestroyCanvas();
      return false;
    }
    x.shownWhole = false;
    x.canvasW = width;
    x.canvasH = height;
    recreated = true;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, x.fbo);
  glViewport(0, 0, width, height);
  if (recreated)
    ClearCanvasRegion(0, 0, width, height);
  return true;
}

// Takes a rectangle in canvas pixels counted from the top and expects the canvas to be bound.
void X11Window::ClearCanvasRegion(int x, int y, int w, int h) {
  // NanoVG caches the stencil mask it set last; leave it as found.
  GLint mask = 0;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &mask);
  glStencilMask(0xFF);
  glEnable(GL_SCISSOR_TEST);
  // GL counts from the bottom: with a 600-pixel canvas, y 10 and h 50 start at row 540. The
  // scissor confines the clear to the rectangle.
  glScissor(x, mImpl->canvasH - (y + h), w, h);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glStencilMask(static_cast<GLuint>(mask));
}

void X11Window::ConfineDrawing(int x, int y, int w, int h) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, mImpl->canvasH - (y + h), w, h);
}

void X11Window::EndCanvas() {
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void X11Window::BindCanvasToWindow() {
  MakeCurrent();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, mImpl->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, mImpl->windowW, mImpl->windowH);
}

void X11Window::Present() {
  Impl& x = *mImpl;
  if (!x.fbo || x.gone)
    return;
  // A window destroyed under us shows up here first; stop drawing into it.
  ScopedErrorTrap trap(x.display);
  BindCanvasToWindow();
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The canvas sits at the window's top-left corner; GL counts rows from the bottom.
  const int w = std::min(x.canvasW, x.windowW);
  const int h = std::min(x.canvasH, x.windowH);
  auto blitCanvas = [&] {
    glBlitFramebuffer(0, x.canvasH - h, w, x.canvasH, 0, x.windowH - h, w, x.windowH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  };
  blitCanvas();
  glXSwapBuffers(x.display, x.window);
  x.gone = trap.Failed();
  // Only a window whose back buffer keeps the picture between frames may be updated in parts.
  x.shownWhole = x.copySubBuffer != nullptr && !x.gone;
  if (x.shownWhole) {
    // The swap left the back buffer undefined: it takes the canvas again.
    BindCanvasToWindow();
    blitCanvas();
  }
}

void X11Window::Present(const std::vector<int>& rects) {
  Impl& x = *mImpl;
  if (!x.shownWhole || x.canvasW > x.windowW || x.canvasH > x.windowH) {
    Present();
    return;
  }
  if (!x.fbo || x.gone)
    return;
  ScopedErrorTrap trap(x.display);
  BindCanvasToWindow();
  for (size_t i = 0; i + 3 < rects.size(); i += 4) {
    const int rx = rects[i], ry = rects[i + 1], rw = rects[i + 2], rh = rects[i + 3];
    // Canvas rows from the bottom of the canvas; window rows from the bottom of the window.
    const int cy = x.canvasH - (ry + rh);
    const int wy = x.windowH - (ry + rh);
    glBlitFramebuffer(rx, cy, rx + rw, cy + rh, rx, wy, rx + rw, wy + rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (size_t i = 0; i + 3 < rects.size(); i += 4)
    x.copySubBuffer(x.display, x.window, rects[i], x.windowH - (rects[i + 1] + rects[i + 3]), rects[i + 2], rects[i + 3]);
  x.gone = trap.Failed();
}

// Gives tightly packed RGBA with the top row first. On false the output arguments are left
// untouched.
bool X11Window::ReadCanvas(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& x = *mImpl;
  if (!x.fbo || x.gone)
    return false;
  MakeCurrent();
  width = x.canvasW;
  height = x.canvasH;
  std::vector<uint8_t> flipped(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, x.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rgba.resize(flipped.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL delivers the bottom row first, so output row 0 comes from the last row read.
  for (int y = 0; y < height; ++y)
    std::memcpy(rgba.data() + static_cast<size_t>(y) * row, flipped.data() + static_cast<size_t>(height - 1 - y) * row, row);
  return true;
}

// Opens a short-lived connection of its own, so it works before a window exists. A setting of 144
// gives 1.5.
float X11Window::ScreenScaleFromXft() {
  Display* d = XOpenDisplay(nullptr);
  if (!d)
    return 0.f;
  float scale = 0.f;
  if (const char* rms = XResourceManagerString(d)) {
    XrmInitialize();
    if (XrmDatabase db = XrmGetStringDatabase(rms)) {
      char* type = nullptr;
      XrmValue value;
      if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        // Hosts set the process locale; the resource is written with a decimal point whatever it is.
        double dpi = 0.0;
        const char* text = value.addr;
        // Text that is no number leaves dpi at 0, which the next test rejects. The text belongs to
        // the database, so it is parsed before that is destroyed.
        std::from_chars(text, text + std::strlen(text), dpi);
        if (std::isfinite(dpi) && dpi > 0.0)
          scale = static_cast<float>(dpi / 96.0);
      }
      XrmDestroyDatabase(db);
    }
  }
  XCloseDisplay(d);
  return scale;
}

void X11Window::ProcessEvents() {
  Display* d = mImpl->display;
  if (!d)
    return;
  bool tookFocusNeeded = false;
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    // Merge a run of pointer motion; only its newest position matters.
    while (e.type == MotionNotify && XPending(d) > 0) {
      XEvent next;
      XPeekEvent(d, &next);
      if (next.type != MotionNotify || next.xany.window != e.xany.window)
        break;
      XNextEvent(d, &e);
    }
    const bool hadOverlay = mGraphics.HasOverlay();
    if (e.type == ButtonPress || e.type == ButtonRelease || e.type == MotionNotify || e.type == KeyPress)
      mInputSeen = true;
    HandleEvent(&e);
    if (e.type == ButtonPress && !hadOverlay && mGraphics.HasOverlay())
      tookFocusNeeded = true;
  }
  if (tookFocusNeeded && !mImpl->gone) {
    // Typing into the drawn text entry needs the keyboard; an unviewable window refuses it.
    ScopedErrorTrap trap(d);
    XSetInputFocus(d, mImpl->window, RevertToParent, CurrentTime);
  }
}

void X11Window::HandleEvent(void* event) {
  XEvent& e = *static_cast<XEvent*>(event);
  // The keyboard layout changed (the user switched it): keys are looked up in the new one.
  if (e.type == MappingNotify) {
    XRefreshKeyboardMapping(&e.xmapping);
    return;
  }
  if (e.xany.window != mImpl->window)
    return;
  const float s = mGraphics.GetTotalScale();
  switch (e.type) {
    case DestroyNotify:
      if (e.xdestroywindow.window == mImpl->window)
        mImpl->gone = true;
      break;
    case Expose:
      if (e.xexpose.count == 0)
        Present();
      break;
    case ConfigureNotify:
      // The window has its new size only now; a frame swapped before may have shown the old one,
      // and nothing else may be drawn again for a while.
      if (e.xconfigure.width == mImpl->windowW && e.xconfigure.height == mImpl->windowH)
        Present();
      break;
    case ButtonPress: {
      const XButtonEvent& b = e.xbutton;
      const float x = static_cast<float>(b.x) / s;
      const float y = static_cast<float>(b.y) / s;
      IMouseMod mod = ModFromState(b.state);
      if (b.button == Button4 || b.button == Button5) {
        mGraphics.OnMouseWheel(x, y, mod, b.button == Button4 ? 1.f : -1.f);
        break;
      }
      if (b.button > Button3)
        break;
      mod.L = b.button != Button3;
      mod.R = b.button == Button3;
      mButtonsDown |= 1 << b.button;
      if (mDoubleClick.Press(static_cast<int>(b.button), static_cast<uint32_t>(b.time), b.x, b.y))
        mGraphics.OnMouseDblClick(x, y, mod);
      else
        mGraphics.OnMouseDown(x, y, mod);
      break;
    }
    case ButtonRelease: {
      const XButtonEvent& b = e.xbutton;
      if (b.button < Button1 || b.button > Button3)
        break;
      mButtonsDown &= ~(1 << b.button);
      IMouseMod mod = ModFromState(b.state);
      mod.L = b.button != Button3;
      mod.R = b.button == Button3;
      mGraphics.OnMouseUp(static_cast<float>(b.x) / s, static_cast<float>(b.y) / s, mod);
      break;
    }
    case MotionNotify: {
      const XMotionEvent& m = e.xmotion;
      mGraphics.OnMouseMove(static_cast<float>(m.x) / s, static_cast<float>(m.y) / s, ModFromState(m.state));
      break;
    }
    case FocusOut:
      if (mComposer)
        mComposer->Reset();
      break;
    case LeaveNotify:
      if (mButtonsDown == 0 && e.xcrossing.mode == NotifyNormal)
        mGraphics.OnMouseLeave();
      break;
    case KeyPress: {
      XKeyEvent& k = e.xkey;
      char buffer[32] = {};
      KeySym ks = 0;
      XLookupString(&k, buffer, sizeof(buffer) - 1, &ks, nullptr);
      IKeyPress key;
      key.vk = KeysymToVirtualKey(ks);
      key.S = (k.state & ShiftMask) != 0;
      key.C = (k.state & ControlMask) != 0;
      key.A = (k.state & Mod1Mask) != 0;
      // Made on the first key, not with the window: reading the compose table takes a moment.
      if (!mComposer)
        mComposer = std::make_unique<KeyTextComposer>();
      KeyTextComposer::Typed typed = mComposer->Feed(static_cast<uint32_t>(ks));
      if (typed.composing) {
        // A dead key or a step of a Compose sequence: only the finished character counts.
        key.vk = kVK_NONE;
        key.utf8 = std::move(typed.text);
      } else if (key.vk == kVK_NONE) {
        key.utf8 = std::move(typed.text);
      }
      if (key.vk != kVK_NONE || !key.utf8.empty())
        mGraphics.OnKeyDown(key);
      break;
    }
    default: break;
  }
}

}  // namespace iplug::igraphics
