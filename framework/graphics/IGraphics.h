// The editor's graphics object: owns the controls, the drawing context (NanoVG
// on a GLX context of an X11 child window), the drawn popup menu, text entry
// and message box, and turns input into control calls. Everything here runs on
// the host's main thread. Coordinates are base units; the window shows them at
// the draw scale times the screen scale.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/DirtyRegions.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IKeyPress.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/ISVG.h"
#include "framework/graphics/IText.h"

struct NVGcontext;

namespace iplug::igraphics {

class IGraphicsDelegate;
class IGraphicsOverlay;
struct OverlayAction;
class X11Window;

class IGraphics {
 public:
  static constexpr int kDefaultFps = 60;

  IGraphics(IGraphicsDelegate& delegate, int width, int height, int fps = kDefaultFps, float scale = 1.f);
  ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // --- Window ---------------------------------------------------------------
  // Opens the X11 child window of the given parent (an X11 window id) with its
  // GL context. False when no display, visual or context could be had.
  bool OpenWindow(unsigned long parentWindow);
  void CloseWindow();
  unsigned long GetWindowId() const;
  // The X11 connection's file descriptor for the host's run loop (-1 when closed).
  int GetConnectionFd() const;
  // Handles every queued X11 event (the run loop's fd handler).
  void ProcessEvents();
  // One display frame: redraws what is dirty (the run loop's frame timer).
  void OnFrame();
  // Renders now when anything is dirty (or always with force); true when it drew.
  bool RenderFrame(bool force = false);
  // The last rendered frame, rows top-down, RGBA, WindowWidth x WindowHeight in physical pixels.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // The platform window was given this size by the host (physical pixels).
  void SetPlatformWindowSize(int width, int height);
  // Called on Resize with needsPlatformResize, with the new physical size.
  void SetPlatformResizeHandler(std::function<void(int, int)> handler) { mPlatformResize = std::move(handler); }

  // --- Size and scale -------------------------------------------------------
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFps; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  // Physical pixels of the window: base size times draw scale times screen scale.
  int WindowWidth() const;
  int WindowHeight() const;
  // New base size and draw scale; the controls keep their places unless
  // layout-on-resize is on. With needsPlatformResize the host is asked to follow.
  void Resize(int width, int height, float scale, bool needsPlatformResize = true);
  void SetScreenScale(float scale);
  void SetLayoutOnResize(bool layout) { mLayoutOnResize = layout; }

  // --- Controls -------------------------------------------------------------
  // Takes ownership; the attachment order is the drawing order.
  IControl* AttachControl(std::unique_ptr<IControl> control, int ctrlTag = kNoTag, const char* group = "");
  IControl* AttachControl(IControl* control, int ctrlTag = kNoTag, const char* group = "") {
    return AttachControl(std::unique_ptr<IControl>(control), ctrlTag, group);
  }
  void AttachPanelBackground(const IColor& color);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  IControl* GetControlWithTag(int ctrlTag) const;
  void ForAllControls(const std::function<void(IControl&)>& func);
  void ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func);
  void ForControlInGroup(const char* group, const std::function<void(IControl&)>& func);
  // Ends any edit gesture, closes any menu, text entry or message box without
  // calling back, then destroys every control.
  void RemoveAllControls();
  void SetAllControlsDirty();
  // Sends a parameter's normalised value to every control bound to it.
  void SetControlValueAfterParamChange(int paramIdx, double normalized);
  void EnableMouseOver(bool enable);
  IControl* GetMouseCapture() const { return mCapture; }

  IGraphicsDelegate* GetDelegate() const { return &mDelegate; }

  // --- Resources ------------------------------------------------------------
  // Loads a TrueType font from the module's resources (case-insensitive name)
  // or, failing that, from a file path.
  bool LoadFont(const char* fontID, const char* fileNameOrResID);
  bool HasFont(const char* fontID) const;
  ISVG LoadSVG(const char* fileNameOrResID, const char* units = "px", float dpi = 72.f);

  // --- Drawing (inside Draw only) -------------------------------------------
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr, float thickness = 1.f);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* blend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr);
  void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  // Angles in degrees, clockwise, 0 pointing up.
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* blend = nullptr);

  void PathClear();
  void PathMoveTo(float x, float y);
  void PathLineTo(float x, float y);
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = EWinding::CW);
  void PathRect(const IRECT& bounds);
  void PathRoundRect(const IRECT& bounds, float cornerRadius);
  void PathCircle(float cx, float cy, float r);
  void PathClose();
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(), const IBlend* blend = nullptr);
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(), const IBlend* blend = nullptr);

  // Text in a rectangle, placed by the style's alignment.
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr);
  // Width of the text; bounds becomes the text's box placed in bounds as DrawText places it.
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const;
  void DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* blend = nullptr);
  // Narrows drawing to the intersection with bounds until the matching PopClip.
  void PushClip(const IRECT& bounds);
  void PopClip();

  // --- Platform services ----------------------------------------------------
  ECursor SetMouseCursor(ECursor cursor = ECursor::ARROW);
  ECursor GetMouseCursor() const { return mCursor; }
  // Opens an https address in the user's browser (xdg-open, no shell).
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr);
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, float x, float y, int valIdx = 0);
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str = "", int valIdx = 0);
  // Shows the box over the editor and returns at once (kNoResult); the answer
  // reaches the completion handler. Boxes asked for while one shows wait their turn.
  EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                               IMsgBoxCompletionHandlerFunc completionHandler = nullptr);
  IControl* GetControlInTextEntry() const;
  bool IsInPlatformTextEntry() const { return GetControlInTextEntry() != nullptr; }
  bool IsPopupMenuOpen() const;
  bool IsMessageBoxOpen() const;
  bool HasOverlay() const { return mOverlay != nullptr; }

  // --- Input (base units) ---------------------------------------------------
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  // Pointer motion: a drag while a control holds the capture, else mouse-over.
  void OnMouseMove(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  void OnMouseLeave();
  // True when the key was used (by an open text entry, menu or message box).
  bool OnKeyDown(const IKeyPress& key);

  // The topmost visible, enabled control under the point that takes the mouse.
  IControl* GetMouseControl(float x, float y) const;

 private:
  friend class X11Window;
  struct FontEntry;
  struct SvgImage;

  // A press or double click: hands it to an open overlay, else captures the control under the
  // point and begins its parameters' gesture. Returns the control, or null when none takes it.
  IControl* PressControlAt(float x, float y, const IMouseMod& mod);
  void OnContextCreated(NVGcontext* vg);
  void OnContextDestroyed();
  void SetOverlay(std::unique_ptr<IGraphicsOverlay> overlay);
  void CloseOverlay(bool runCompletion);
  void FinishOverlayAction(OverlayAction action);
  void ShowNextMessageBox();
  void EndGestures();
  // Clears one region of the canvas (base units) and draws everything in it.
  void DrawRegion(const IRECT& region);
  // Draws the background (with from 0), the controls [from, to) and, when asked, the overlay into
  // the pixel rectangle (x0, y0)-(x1, y1), confined to it.
  void DrawLayer(int x0, int y0, int x1, int y1, size_t from, size_t to, bool overlay);
  void DrawControl(IControl& control, const IRECT& region);
  void SetBlend(const IBlend* blend);
  void SetFontFor(const IText& text) const;
  int FontHandle(const char* fontID) const;
  void ReapChildren();
  void MarkOverlayDirty();

  IGraphicsDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFps;
  float mDrawScale;
  float mScreenScale = 1.f;
  bool mLayoutOnResize = false;
  bool mMouseOverEnabled = false;
  bool mFullRedraw = true;
  // Drawing may take at most this share of the time: after a frame that took t to draw, the next
  // one waits (1 / share - 1) t, unless input arrived. Readings keep advancing every frame; only
  // showing them waits, which matters only where drawing is slow (software GL).
  static constexpr double kMaxDrawShare = 0.2;
  std::chrono::steady_clock::time_point mNextDrawTime;
  DirtyRegions mDirtyRegions;  // kept between frames only to spare the allocation
  std::vector<int> mShownRects;  // the frame's regions in pixels: x, y, w, h each

  std::unique_ptr<IControl> mBackground;
  std::vector<std::unique_ptr<IControl>> mControls;
  IControl* mCapture = nullptr;
  IControl* mMouseOver = nullptr;
  // The control that took the last press (null when none or an overlay did); compared, never used.
  const IControl* mLastPressed = nullptr;
  std::vector<int> mGestureParams;
  float mLastX = 0.f;
  float mLastY = 0.f;

  std::unique_ptr<IGraphicsOverlay> mOverlay;
  IRECT mOverlayDirty;
  struct PendingBox;
  std::vector<std::unique_ptr<PendingBox>> mPendingBoxes;

  std::vector<std::unique_ptr<FontEntry>> mFonts;
  std::vector<std::unique_ptr<SvgImage>> mSvgImages;
  ECursor mCursor = ECursor::ARROW;
  std::function<void(int, int)> mPlatformResize;
  std::vector<int> mChildPids;

  std::unique_ptr<X11Window> mWindow;
  NVGcontext* mVG = nullptr;  // owned by mWindow
};

// The framework's factory for the platform graphics object.
std::unique_ptr<IGraphics> MakeGraphics(IGraphicsDelegate& delegate, int width, int height, int fps = IGraphics::kDefaultFps,
                                        float scale = 1.f);

}  // namespace iplug::igraphics
