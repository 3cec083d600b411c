// The platform part of the graphics object: an X11 child window of the host's
// window with a double-buffered GLX context that has a stencil buffer, an
// offscreen canvas framebuffer the frames are drawn into (kept between frames,
// so only dirty areas are redrawn, and readable for tests), the cursors, and
// the translation of X11 events into calls of the graphics object.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "framework/graphics/DoubleClickDetector.h"
#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/KeyTextComposer.h"

struct NVGcontext;

namespace iplug::igraphics {

class IGraphics;

class X11Window {
 public:
  // Null when the display, a visual with stencil or the context is missing.
  static std::unique_ptr<X11Window> Create(IGraphics& graphics, unsigned long parent, int width, int height);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  unsigned long WindowId() const;
  int ConnectionFd() const;
  NVGcontext* VG() const { return mVG; }

  void ProcessEvents();
  // True once after mouse or key input reached the window.
  bool TakeInputSeen() { return std::exchange(mInputSeen, false); }
  void SetSize(int width, int height);
  void SetCursor(ECursor cursor);
  void MakeCurrent();
  // True once the window was destroyed from outside (with the host's window).

  // True when the canvas exists at this size, so a frame with nothing to draw needs no GL call.
  bool HasCanvas(int width, int height) const;
  // Binds the canvas of the given size (recreated, and then cleared, when the size changed).
  bool BeginCanvas(int width, int height, bool& recreated);
  void ClearCanvasRegion(int x, int y, int w, int h);
  // Confines the drawing that follows to a rectangle (pixels, rows top-down) until the next one or
  // EndCanvas: the rasteriser skips everything outside it.
  void ConfineDrawing(int x, int y, int w, int h);
  void EndCanvas();
  // Copies the canvas to the window and swaps.
  void Present();
  // Shows only these rectangles of the canvas (pixels, rows top-down; x, y, w, h each) where the
  // GL can copy part of the back buffer to the window; elsewhere, or after a size change, the
  // whole canvas.
  void Present(const std::vector<int>& rects);
  bool ReadCanvas(std::vector<uint8_t>& rgba, int& width, int& height);

  // Xft.dpi / 96 of the display, or 0 when it does not say.
  static float ScreenScaleFromXft();

 private:
  struct Impl;
  explicit X11Window(IGraphics& graphics);
  void HandleEvent(void* event);
  // Blits that follow copy from the canvas into the window's back buffer.
  void BindCanvasToWindow();

  IGraphics& mGraphics;
  std::unique_ptr<Impl> mImpl;
  NVGcontext* mVG = nullptr;
  DoubleClickDetector mDoubleClick;
  std::unique_ptr<KeyTextComposer> mComposer;
  int mButtonsDown = 0;
  bool mInputSeen = false;
};

}  // namespace iplug::igraphics
