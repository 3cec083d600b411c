#include "framework/graphics/IGraphics.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

#include "framework/graphics/EmbeddedResources.h"
#include "framework/graphics/IGraphicsDelegate.h"
#include "framework/graphics/IGraphicsOverlay.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/MessageBoxOverlay.h"
#include "framework/graphics/NanoVG.h"
#include "framework/graphics/PopupMenuOverlay.h"
#include "framework/graphics/SvgDocument.h"
#include "framework/graphics/TextEntryOverlay.h"
#include "framework/graphics/UrlOpener.h"
#include "framework/graphics/Utf8.h"
#include "framework/graphics/X11Window.h"

namespace iplug::igraphics {

// A font that outlives any one window. The data member views either the embedded table or
// fileData, and NanoVG reads from it without owning it, so an entry must stay alive as long as the
// context does.
struct IGraphics::FontEntry {
  std::string id;
  std::vector<unsigned char> fileData;  // only for fonts read from a file
  std::span<const unsigned char> data;
  // Belongs to the current context; -1 means there is none or NanoVG refused the font.
  int handle = -1;
};

// One SVG document rendered at one size in physical pixels. The image number is valid only in the
// context that made it.
struct IGraphics::SvgImage {
  std::shared_ptr<const SvgDocument> doc;
  int width = 0;
  int height = 0;
  int image = 0;
};

// A message box waiting until no other overlay is open.
struct IGraphics::PendingBox {
  std::string text;
  std::string caption;
  EMsgBoxType type;
  IMsgBoxCompletionHandlerFunc done;
};

namespace {
constexpr float kMinScale = 0.05f;

// Clamps before narrowing, because a bare cast would wrap: 300 becomes 255 here, not 44.
NVGcolor ToNVG(const IColor& c) {
  return nvgRGBA(static_cast<unsigned char>(std::clamp(c.R, 0, 255)), static_cast<unsigned char>(std::clamp(c.G, 0, 255)),
                 static_cast<unsigned char>(std::clamp(c.B, 0, 255)), static_cast<unsigned char>(std::clamp(c.A, 0, 255)));
}

// Degrees clockwise from the top, as the controls give them, to NanoVG's radians from the x axis.
float ToNVGAngle(float degrees) { return (degrees - 90.f) * std::numbers::pi_v<float> / 180.f; }

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  // An empty file counts as a failure, so callers never receive zero bytes as a success.
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}
}  // namespace

std::unique_ptr<IGraphics> MakeGraphics(IGraphicsDelegate& delegate, int width, int height, int fps, float scale) {
  return std::make_unique<IGraphics>(delegate, width, height, fps, scale);
}

// A scale at or below the minimum, or one that is not a number, falls back to 1. The delegate is
// held by reference and must outlive this object.
IGraphics::IGraphics(IGraphicsDelegate& delegate, int width, int height, int fps, float scale)
    : mDelegate(delegate), mWidth(width), mHeight(height), mFps(fps > 0 ? fps : kDefaultFps),
      mDrawScale(scale > kMinScale ? scale : 1.f) {}

// Controls go first, while the window can still take the cursor reset and the delegate can still
// be told that gestures ended. The fonts are members and are freed after the context that reads
// them has gone.
IGraphics::~IGraphics() {
  RemoveAllControls();
  CloseWindow();
  ReapChildren();
}

// --- Window -------------------------------------------------------------------

bool IGraphics::OpenWindow(unsigned long parentWindow) {
  // A second call keeps the open window and ignores the new parent.
  if (mWindow)
    return true;
  mWindow = X11Window::Create(*this, parentWindow, WindowWidth(), WindowHeight());
  if (!mWindow)
    return false;
  OnContextCreated(mWindow->VG());
  // The cursor may have been chosen before there was a window to show it.
  mWindow->SetCursor(mCursor);
  mFullRedraw = true;
  return true;
}

void IGraphics::CloseWindow() {
  if (!mWindow)
    return;
  // Deleting the images in OnContextDestroyed acts on the current graphics context, so this
  // window's must be current first.
  mWindow->MakeCurrent();
  OnContextDestroyed();
  mWindow.reset();
}

void IGraphics::OnContextCreated(NVGcontext* vg) {
  mVG = vg;
  // Registers each font loaded so far, including those from before the window opened. The last
  // argument, 0, tells NanoVG not to free the bytes, which FontEntry keeps for the next window.
  for (auto& f : mFonts)
    f->handle = nvgCreateFontMem(mVG, f->id.c_str(), const_cast<unsigned char*>(f->data.data()),
                                 static_cast<int>(f->data.size()), 0);
}

// Forgets whatever was numbered by the dying context. Images are rendered again on demand, while
// font entries stay and only lose their handles.
void IGraphics::OnContextDestroyed() {
  if (mVG)
    for (auto& img : mSvgImages)
      nvgDeleteImage(mVG, img->image);
  mSvgImages.clear();
  for (auto& f : mFonts)
    f->handle = -1;
  mVG = nullptr;
}

unsigned long IGraphics::GetWindowId() const { return mWindow ? mWindow->WindowId() : 0; }
int IGraphics::GetConnectionFd() const { return mWindow ? mWindow->ConnectionFd() : -1; }

void IGraphics::ProcessEvents() {
  if (mWindow)
    mWindow->ProcessEvents();
}

// Events come before drawing, so that what they change shows in this same frame.
void IGraphics::OnFrame() {
  ProcessEvents();
  ReapChildren();
  RenderFrame(false);
}

// Size in physical pixels: 601 units at a total scale of 1.5 are 901.5, rounded to 902.
int IGraphics::WindowWidth() const { return static_cast<int>(std::lround(mWidth * GetTotalScale())); }
int IGraphics::WindowHeight() const { return static_cast<int>(std::lround(mHeight * GetTotalScale())); }

void IGraphics::SetPlatformWindowSize(int width, int height) {
  if (mWindow)
    mWindow->SetSize(width, height);
  mFullRedraw = true;
}

// Adds the overlay's present bounds to the area to repaint. Handlers call it before and after an
// event, because the overlay may move or shrink and its old place must be repainted too.
void IGraphics::MarkOverlayDirty() {
  if (mOverlay)
    mOverlayDirty = mOverlayDirty.Union(mOverlay->Bounds());
}

bool IGraphics::RenderFrame(bool force) {
  if (!mWindow || !mVG)
    return false;
  const auto start = std::chrono::steady_clock::now();
  const IRECT whole(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight));
  // One unit more on each side takes in the anti-aliased fringes.
  auto addDirty = [&](const IRECT& r) {
    if (!r.Empty())
      mDirtyRegions.Add(r.GetPadded(1.f).Intersect(whole));
  };
  // True when a control that is no live reading is dirty.
  auto addDirtyControls = [&] {
    bool other = false;
    if (mBackground && mBackground->IsDirty()) {
      addDirty(mBackground->GetRECT());
      other = true;
    }
    for (auto& c : mControls)
      if (c->IsDirty()) {
        addDirty(c->GetRECT());
        other = other || !c->ShowsLiveReading();
      }
    return other;
  };
  // What input, the host or the controls' own handlers changed is shown in this frame.
  mDirtyRegions.Clear();
  addDirty(mOverlayDirty);
  bool prompt = force || mFullRedraw || mWindow->TakeInputSeen() || !mOverlayDirty.Empty();
  prompt = addDirtyControls() || prompt;
  if (mBackground && !mBackground->IsHidden())
    mBackground->OnDisplayFrame();
  for (auto& c : mControls)
    if (!c->IsHidden())
      c->OnDisplayFrame();
  prompt = addDirtyControls() || prompt;
  // Live readings alone wait while drawing would take more than its share of the time.
  if (!prompt && start < mNextDrawTime)
    return false;
  mOverlayDirty = IRECT();

  const int pw = WindowWidth();
  const int ph = WindowHeight();
  // Nothing changed: no GL call and no swap; the window keeps showing the last frame.
  if (!force && !mFullRedraw && mDirtyRegions.Empty() && mWindow->HasCanvas(pw, ph))
    return false;
  bool recreated = false;
  if (!mWindow->BeginCanvas(pw, ph, recreated))
    return false;
  const bool redrawWhole = force || mFullRedraw || recreated;
  if (redrawWhole) {
    mDirtyRegions.Clear();
    mDirtyRegions.Add(whole);
  }
  if (mDirtyRegions.Empty()) {
    mWindow->EndCanvas();
    return false;
  }
  mShownRects.clear();
  for (const IRECT& region : mDirtyRegions.Rects())
    DrawRegion(region);
  if (mBackground)
    mBackground->SetClean();
  for (auto& c : mControls)
    c->SetClean();
  mWindow->EndCanvas();
  if (redrawWhole)
    mWindow->Present();
  else
    mWindow->Present(mShownRects);
  mFullRedraw = false;
  const auto end = std::chrono::steady_clock::now();
  mNextDrawTime = end + std::chrono::duration_cast<std::chrono::steady_clock::duration>((end - start) * (1.0 / kMaxDrawShare - 1.0));
  return true;
}

void IGraphics::DrawRegion(const IRECT& region) {
  const int pw = WindowWidth();
  const int ph = WindowHeight();
  const float s = GetTotalScale();
  const int x0 = std::max(0, static_cast<int>(std::floor(region.L * s)));
  const int y0 = std::max(0, static_cast<int>(std::floor(region.T * s)));
  const int x1 = std::min(pw, static_cast<int>(std::ceil(region.R * s)));
  const int y1 = std::min(ph, static_cast<int>(std::ceil(region.B * s)));
  if (x1 <= x0 || y1 <= y0)
    return;
  mWindow->ClearCanvasRegion(x0, y0, x1 - x0, y1 - y0);
  mShownRects.insert(mShownRects.end(), {x0, y0, x1 - x0, y1 - y0});
  const IRECT pixelRegion(x0 / s, y0 / s, x1 / s, y1 / s);

  // The topmost control that paints part of the region opaquely hides everything beneath it
  // there (the analyzer over its panels): what lies beneath is drawn only around that part.
  size_t firstAbove = 0;
  int hx0 = x0, hy0 = y0, hx1 = x0, hy1 = y0;
  for (size_t i = mControls.size(); i-- > 0;) {
    if (mControls[i]->IsHidden())
      continue;
    const IRECT o = mControls[i]->GetOpaqueRECT().Intersect(pixelRegion);
    if (o.Empty())
      continue;
    // Whole pixels inside it only.
    hx0 = static_cast<int>(std::ceil(o.L * s));
    hy0 = static_cast<int>(std::ceil(o.T * s));
    hx1 = static_cast<int>(std::floor(o.R * s));
    hy1 = static_cast<int>(std::floor(o.B * s));
    if (hx1 > hx0 && hy1 > hy0) {
      firstAbove = i;
      break;
    }
  }
  if (firstAbove == 0) {
    DrawLayer(x0, y0, x1, y1, 0, mControls.size(), true);
    return;
  }
  DrawLayer(x0, y0, x1, hy0, 0, firstAbove, false);
  DrawLayer(x0, hy1, x1, y1, 0, firstAbove, false);
  DrawLayer(x0, hy0, hx0, hy1, 0, firstAbove, false);
  DrawLayer(hx1, hy0, x1, hy1, 0, firstAbove, false);
  DrawLayer(x0, y0, x1, y1, firstAbove, mControls.size(), true);
}

void IGraphics::DrawLayer(int x0, int y0, int x1, int y1, size_t from, size_t to, bool overlay) {
  if (x1 <= x0 || y1 <= y0)
    return;
  const float s = GetTotalScale();
  const IRECT clip(x0 / s, y0 / s, x1 / s, y1 / s);
  mWindow->ConfineDrawing(x0, y0, x1 - x0, y1 - y0);
  nvgBeginFrame(mVG, WindowWidth() / s, WindowHeight() / s, s);
  if (from == 0 && mBackground && !mBackground->IsHidden())
    DrawControl(*mBackground, clip);
  for (size_t i = from; i < to; ++i)
    if (!mControls[i]->IsHidden())
      DrawControl(*mControls[i], clip);
  if (overlay && mOverlay) {
    nvgSave(mVG);
    nvgScissor(mVG, clip.L, clip.T, clip.W(), clip.H());
    mOverlay->Draw(*this);
    nvgRestore(mVG);
  }
  nvgEndFrame(mVG);
}

// Draws one control clipped to the part of its rectangle being repainted. Save and restore keep
// its colours, transform and clip from reaching the next control.
void IGraphics::DrawControl(IControl& control, const IRECT& region) {
  const IRECT clip = control.GetRECT().Intersect(region);
  if (clip.Empty())
    return;
  nvgSave(mVG);
  nvgScissor(mVG, clip.L, clip.T, clip.W(), clip.H());
  // The current path is not part of the state nvgSave keeps, so a leftover one is dropped here.
  nvgBeginPath(mVG);
  control.Draw(*this);
  nvgRestore(mVG);
}

bool IGraphics::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!mWindow)
    return false;
  return mWindow->ReadCanvas(rgba, width, height);
}

// --- Size and scale -----------------------------------------------------------

void IGraphics::Resize(int width, int height, float scale, bool needsPlatformResize) {
  // Written as a negated comparison so that a scale that is not a number is refused too.
  if (width <= 0 || height <= 0 || !(scale > kMinScale))
    return;
  const float oldTotal = GetTotalScale();
  mWidth = width;
  mHeight = height;
  mDrawScale = scale;
  // The pointer stays where it is in pixels, so its base-unit position moves.
  const float k = oldTotal / GetTotalScale();
  mLastX *= k;
  mLastY *= k;
  mFullRedraw = true;
  // The new size is already stored, so the delegate may query this object while it handles the
  // call.
  mDelegate.EditorResizeFromUI(WindowWidth(), WindowHeight(), needsPlatformResize);
  if (needsPlatformResize) {
    // The callback, when set, takes the place of resizing the window directly.
    if (mPlatformResize)
      mPlatformResize(WindowWidth(), WindowHeight());
    else if (mWindow)
      mWindow->SetSize(WindowWidth(), WindowHeight());
  }
  // An open menu, entry or box stays: it is placed in base units like everything else.
  if (mLayoutOnResize)
    mDelegate.LayoutUI(*this);
}

// Changes the pixels per unit without touching the size in base units, so no new layout is
// requested. An unusable scale counts as 1.
void IGraphics::SetScreenScale(float scale) {
  if (!(scale > kMinScale))
    scale = 1.f;
  if (std::abs(scale - mScreenScale) < 1e-6f)
    return;
  const float oldTotal = GetTotalScale();
  mScreenScale = scale;
  const float k = oldTotal / GetTotalScale();
  mLastX *= k;
  mLastY *= k;
  mFullRedraw = true;
  if (mPlatformResize)
    mPlatformResize(WindowWidth(), WindowHeight());
  else if (mWindow)
    mWindow->SetSize(WindowWidth(), WindowHeight());
}

// --- Controls -----------------------------------------------------------------

IControl* IGraphics::AttachControl(std::unique_ptr<IControl> control, int ctrlTag, const char* group) {
  if (!control)
    return nullptr;
  IControl* raw = control.get();
  // The control must know its graphics object and delegate before OnAttached runs, since an
  // override may use them. The returned pointer stays owned by mControls and is valid until the
  // controls are removed.
  raw->SetAttachment(this, &mDelegate, ctrlTag, group);
  mControls.push_back(std::move(control));
  raw->OnAttached();
  // False: attaching asks for a redraw but must not send values to the host.
  raw->SetDirty(false);
  return raw;
}

// The background is kept outside mControls, so it is painted first and is left out of control
// indices, searches and mouse hits.
void IGraphics::AttachPanelBackground(const IColor& color) {
  mBackground = std::make_unique<IPanelControl>(IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)), color);
  mBackground->SetAttachment(this, &mDelegate, kNoTag, "");
  mBackground->SetIgnoreMouse(true);
  mFullRedraw = true;
}

IControl* IGraphics::GetControl(int idx) const {
  if (idx < 0 || idx >= NControls())
    return nullptr;
  return mControls[static_cast<size_t>(idx)].get();
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const {
  // Untagged controls all carry kNoTag, so it identifies none of them.
  if (ctrlTag == kNoTag)
    return nullptr;
  // With duplicate tags, the control attached first is returned.
  for (auto& c : mControls)
    if (c->GetTag() == ctrlTag)
      return c.get();
  return nullptr;
}

void IGraphics::ForAllControls(const std::function<void(IControl&)>& func) {
  for (auto& c : mControls)
    func(*c);
}

void IGraphics::ForControlWithParam(int paramIdx, const std::function<void(IControl&)>& func) {
  if (paramIdx < 0)
    return;
  for (auto& c : mControls)
    for (int v = 0; v < c->NVals(); ++v)
      if (c->GetParamIdx(v) == paramIdx) {
        func(*c);
        // Calls func once per control, even if several of its values are bound to the same
        // parameter.
        break;
      }
}

void IGraphics::ForControlInGroup(const char* group, const std::function<void(IControl&)>& func) {
  if (!group || !*group)
    return;
  for (auto& c : mControls)
    if (c->GetGroup() == group)
      func(*c);
}

// Brings a parameter change from the delegate to the bound controls. It visits each value slot,
// since one control may bind the parameter more than once.
void IGraphics::SetControlValueAfterParamChange(int paramIdx, double normalized) {
  for (auto& c : mControls)
    for (int v = 0; v < c->NVals(); ++v)
      if (c->GetParamIdx(v) == paramIdx)
        c->SetValueFromDelegate(normalized, v);
}

void IGraphics::EndGestures() {
  std::vector<int> params;
  // Empties the shared list before calling out, so a nested call finds nothing left and no gesture
  // is ended twice.
  params.swap(mGestureParams);
  for (int p : params)
    mDelegate.EndInformHostOfParamChangeFromUI(p);
}

void IGraphics::RemoveAllControls() {
  // Nothing may call back into a control about to go, and no host parameter may stay touched.
  EndGestures();
  mOverlay.reset();
  mOverlayDirty = IRECT();
  mPendingBoxes.clear();
  mCapture = nullptr;
  mMouseOver = nullptr;
  mLastPressed = nullptr;
  mControls.clear();
  mBackground.reset();
  if (mCursor != ECursor::ARROW)
    SetMouseCursor(ECursor::ARROW);
  mFullRedraw = true;
}

void IGraphics::SetAllControlsDirty() {
  if (mBackground)
    mBackground->SetDirty(false);
  for (auto& c : mControls)
    c->SetDirty(false);
}

void IGraphics::EnableMouseOver(bool enable) {
  mMouseOverEnabled = enable;
  // The hovered control hears that the pointer left, as no later move would tell it.
  if (!enable && mMouseOver) {
    mMouseOver->OnMouseOut();
    mMouseOver = nullptr;
  }
}

// --- Resources ----------------------------------------------------------------

bool IGraphics::LoadFont(const char* fontID, const char* fileNameOrResID) {
  if (!fontID || !fileNameOrResID)
    return false;
  // The first font loaded under an ID keeps it; a later load succeeds without reading anything.
  if (HasFont(fontID))
    return true;
  auto entry = std::make_unique<FontEntry>();
  entry->id = fontID;
  // Built-in resources take precedence over a file of the same name.
  if (auto res = FindEmbeddedResource(fileNameOrResID)) {
    entry->data = *res;
  } else if (ReadFile(fileNameOrResID, entry->fileData)) {
    // Only a view: the bytes remain in fileData. The entry sits behind a unique_ptr, so growing
    // mFonts does not move it.
    entry->data = entry->fileData;
  } else {
    return false;
  }
  // Without a context the font is accepted unchecked and registered when the window opens; with
  // one, data NanoVG rejects makes the load fail.
  if (mVG) {
    entry->handle = nvgCreateFontMem(mVG, entry->id.c_str(), const_cast<unsigned char*>(entry->data.data()),
                                     static_cast<int>(entry->data.size()), 0);
    if (entry->handle < 0)
      return false;
  }
  mFonts.push_back(std::move(entry));
  return true;
}

bool IGraphics::HasFont(const char* fontID) const {
  return std::any_of(mFonts.begin(), mFonts.end(), [&](const auto& f) { return f->id == fontID; });
}

// Looks for the named font and falls back to the first usable one, so text with an unknown font is
// still drawn. Returns -1 only when no font has a handle.
int IGraphics::FontHandle(const char* fontID) const {
  int fallback = -1;
  for (const auto& f : mFonts) {
    if (f->handle < 0)
      continue;
    if (f->id == fontID)
      return f->handle;
    if (fallback < 0)
      fallback = f->handle;
  }
  return fallback;
}

// Tries built-in resources first, then the file system. Missing or unreadable input gives a
// default-constructed ISVG.
ISVG IGraphics::LoadSVG(const char* fileNameOrResID, const char* /*units*/, float dpi) {
  if (!fileNameOrResID)
    return ISVG();
  if (auto res = FindEmbeddedResource(fileNameOrResID))
    return ISVG(SvgDocument::Parse(*res, dpi));
  std::vector<unsigned char> bytes;
  if (!ReadFile(fileNameOrResID, bytes))
    return ISVG();
  return ISVG(SvgDocument::Parse(bytes, dpi));
}

// --- Drawing ------------------------------------------------------------------

void IGraphics::SetBlend(const IBlend* blend) {
  nvgGlobalAlpha(mVG, blend ? std::clamp(blend->mWeight, 0.f, 1.f) : 1.f);
  nvgGlobalCompositeOperation(mVG, (blend && blend->mMethod == EBlend::Add) ? NVG_LIGHTER : NVG_SOURCE_OVER);
}

// Like the other shape helpers, it starts a fresh path, so that a path left unfinished by the
// caller is not painted along with it.
void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend, float thickness) {
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathStroke(color, thickness, IStrokeOptions(), blend);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness) {
  PathClear();
  PathRect(bounds);
  PathStroke(color, thickness, IStrokeOptions(), blend);
}

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend) {
  PathClear();
  PathRect(bounds);
  PathFill(color, IFillOptions(), blend);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend, float thickness) {
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  PathStroke(color, thickness, IStrokeOptions(), blend);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend) {
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  PathFill(color, IFillOptions(), blend);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend, float thickness) {
  PathClear();
  PathCircle(cx, cy, r);
  PathStroke(color, thickness, IStrokeOptions(), blend);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend) {
  PathClear();
  PathCircle(cx, cy, r);
  PathFill(color, IFillOptions(), blend);
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend) {
  if (!mVG)
    return;
  PathClear();
  nvgEllipse(mVG, bounds.MW(), bounds.MH(), 0.5f * bounds.W(), 0.5f * bounds.H());
  PathFill(color, IFillOptions(), blend);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend, float thickness) {
  PathClear();
  PathArc(cx, cy, r, a1, a2);
  PathStroke(color, thickness, IStrokeOptions(), blend);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3, const IBlend* blend) {
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  PathClose();
  PathFill(color, IFillOptions(), blend);
}

void IGraphics::PathClear() {
  if (mVG)
    nvgBeginPath(mVG);
}
void IGraphics::PathMoveTo(float x, float y) {
  if (mVG)
    nvgMoveTo(mVG, x, y);
}
void IGraphics::PathLineTo(float x, float y) {
  if (mVG)
    nvgLineTo(mVG, x, y);
}
void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding) {
  if (mVG)
    nvgArc(mVG, cx, cy, r, ToNVGAngle(a1), ToNVGAngle(a2), winding == EWinding::CW ? NVG_CW : NVG_CCW);
}
void IGraphics::PathRect(const IRECT& b) {
  if (mVG)
    nvgRect(mVG, b.L, b.T, b.W(), b.H());
}
void IGraphics::PathRoundRect(const IRECT& b, float cornerRadius) {
  if (mVG)
    nvgRoundedRect(mVG, b.L, b.T, b.W(), b.H(), std::max(0.f, cornerRadius));
}
void IGraphics::PathCircle(float cx, float cy, float r) {
  if (mVG)
    nvgCircle(mVG, cx, cy, r);
}
void IGraphics::PathClose() {
  if (mVG)
    nvgClosePath(mVG);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options, const IBlend* blend) {
  if (!mVG)
    return;
  SetBlend(blend);
  nvgStrokeColor(mVG, ToNVG(pattern.mColor));
  nvgStrokeWidth(mVG, thickness);
  nvgMiterLimit(mVG, options.mMiterLimit);
  nvgLineCap(mVG, options.mCapOption == ELineCap::Round ? NVG_ROUND : options.mCapOption == ELineCap::Square ? NVG_SQUARE : NVG_BUTT);
  nvgLineJoin(mVG, options.mJoinOption == ELineJoin::Round ? NVG_ROUND : options.mJoinOption == ELineJoin::Bevel ? NVG_BEVEL : NVG_MITER);
  nvgStroke(mVG);
  // With mPreserve the path survives, so one outline can be filled and then stroked without
  // building it twice.
  if (!options.mPreserve)
    nvgBeginPath(mVG);
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend) {
  if (!mVG)
    return;
  SetBlend(blend);
  nvgFillColor(mVG, ToNVG(pattern.mColor));
  nvgFill(mVG);
  if (!options.mPreserve)
    nvgBeginPath(mVG);
}

// Sets face, size and alignment together. It changes NanoVG's state, so both callers wrap it in
// nvgSave and nvgRestore; they also make sure first that a font handle exists.
void IGraphics::SetFontFor(const IText& text) const {
  nvgFontFaceId(mVG, FontHandle(text.mFont));
  nvgFontSize(mVG, text.mSize);
  int align = 0;
  switch (text.mAlign) {
    case EAlign::Near: align |= NVG_ALIGN_LEFT; break;
    case EAlign::Center: align |= NVG_ALIGN_CENTER; break;
    case EAlign::Far: align |= NVG_ALIGN_RIGHT; break;
  }
  switch (text.mVAlign) {
    case EVAlign::Top: align |= NVG_ALIGN_TOP; break;
    case EVAlign::Middle: align |= NVG_ALIGN_MIDDLE; break;
    case EVAlign::Bottom: align |= NVG_ALIGN_BOTTOM; break;
  }
  nvgTextAlign(mVG, align);
}

namespace {
// Picks the point of the box that the text is aligned to. Right-aligned, bottom text in a box from
// (0, 0) to (100, 20) is anchored at (100, 20).
void AnchorFor(const IText& text, const IRECT& b, float& x, float& y) {
  x = text.mAlign == EAlign::Near ? b.L : text.mAlign == EAlign::Far ? b.R : b.MW();
  y = text.mVAlign == EVAlign::Top ? b.T : text.mVAlign == EVAlign::Bottom ? b.B : b.MH();
}
}  // namespace

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend) {
  if (!mVG || !str || !*str || FontHandle(text.mFont) < 0)
    return;
  float x, y;
  AnchorFor(text, bounds, x, y);
  nvgSave(mVG);
  SetBlend(blend);
  SetFontFor(text);
  nvgFillColor(mVG, ToNVG(text.mFGColor));
  // Moves the origin to the anchor before turning, so the text pivots on its anchor and not on the
  // window's corner.
  if (text.mAngle != 0.f) {
    nvgTranslate(mVG, x, y);
    nvgRotate(mVG, text.mAngle * std::numbers::pi_v<float> / 180.f);
    x = y = 0.f;
  }
  nvgText(mVG, x, y, str, nullptr);
  nvgRestore(mVG);
}

// On entry bounds is the box to align in; on return it is the area the text takes up. The angle of
// the text plays no part.
float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const {
  // Empty text shrinks to a point in the middle of the box.
  if (!str || !*str) {
    bounds = IRECT(bounds.MW(), bounds.MH(), bounds.MW(), bounds.MH());
    return 0.f;
  }
  float x, y;
  AnchorFor(text, bounds, x, y);
  if (!mVG || FontHandle(text.mFont) < 0) {
    // No context yet: a rough estimate keeps layouts sane.
    const float w = 0.55f * text.mSize * static_cast<float>(utf8::CountCodePoints(str));
    // Ten characters at size 20 are estimated at 0.55 * 20 * 10 = 110 wide; centred on x = 200,
    // they span 145 to 255.
    const float l = text.mAlign == EAlign::Near ? x : text.mAlign == EAlign::Far ? x - w : x - 0.5f * w;
    bounds = IRECT(l, y - 0.5f * text.mSize, l + w, y + 0.5f * text.mSize);
    return w;
  }
  nvgSave(mVG);
  SetFontFor(text);
  float b[4] = {0, 0, 0, 0};
  const float advance = nvgTextBounds(mVG, x, y, str, nullptr, b);
  nvgRestore(mVG);
  bounds = IRECT(b[0], b[1], b[2], b[3]);
  // Glyphs can reach beyond the advance, or the advance beyond the glyphs, so the larger width is
  // reported.
  return std::max(advance, b[2] - b[0]);
}

// Paints the SVG from a cached bitmap made at physical size, which keeps it sharp at any scale and
// saves rendering it each frame.
void IGraphics::DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* blend) {
  if (!mVG || !svg.IsValid())
    return;
  const float s = GetTotalScale();
  const int w = static_cast<int>(std::lround(bounds.W() * s));
  const int h = static_cast<int>(std::lround(bounds.H() * s));
  if (w <= 0 || h <= 0)
    return;
  SvgImage* found = nullptr;
  for (auto it = mSvgImages.begin(); it != mSvgImages.end();) {
    SvgImage& img = **it;
    // The cache goes by the identity of the shared document, so copies of one ISVG use the same
    // image.
    if (img.doc == svg.Shared()) {
      if (img.width == w && img.height == h) {
        found = &img;
        ++it;
        continue;
      }
      // Re-rendered at the new physical size; the old one goes.
      nvgDeleteImage(mVG, img.image);
      it = mSvgImages.erase(it);
      continue;
    }
    ++it;
  }
  if (!found) {
    std::vector<uint8_t> pixels;
    if (!svg.Document()->Render(w, h, pixels))
      return;
    // Zero is NanoVG's failure value; nothing is cached then, and the next draw tries again.
    const int image = nvgCreateImageRGBA(mVG, w, h, NVG_IMAGE_PREMULTIPLIED, pixels.data());
    if (image == 0)
      return;
    auto entry = std::make_unique<SvgImage>();
    entry->doc = svg.Shared();
    entry->width = w;
    entry->height = h;
    entry->image = image;
    found = entry.get();
    mSvgImages.push_back(std::move(entry));
  }
  SetBlend(blend);
  // The pattern covers the bounds in base units, so the small error from rounding w and h to
  // pixels is stretched away.
  const NVGpaint paint = nvgImagePattern(mVG, bounds.L, bounds.T, bounds.W(), bounds.H(), 0.f, found->image, 1.f);
  nvgBeginPath(mVG);
  nvgRect(mVG, bounds.L, bounds.T, bounds.W(), bounds.H());
  nvgFillPaint(mVG, paint);
  nvgFill(mVG);
  // Keeps the image's rectangle from joining a path the caller starts without PathClear.
  nvgBeginPath(mVG);
}

// Intersects with the clip already in force, so nested clips only get narrower and a control
// cannot draw outside its own. Each call needs one PopClip, since an extra one would undo the
// state DrawControl saved.
void IGraphics::PushClip(const IRECT& bounds) {
  if (!mVG)
    return;
  nvgSave(mVG);
  nvgIntersectScissor(mVG, bounds.L, bounds.T, bounds.W(), bounds.H());
}

void IGraphics::PopClip() {
  if (mVG)
    nvgRestore(mVG);
}

// --- Platform services --------------------------------------------------------

ECursor IGraphics::SetMouseCursor(ECursor cursor) {
  const ECursor previous = mCursor;
  mCursor = cursor;
  if (mWindow)
    mWindow->SetCursor(cursor);
  return previous;
}

bool IGraphics::OpenURL(const char* url, const char*, const char*, const char*) {
  const int pid = SpawnUrlOpener(url);
  if (pid < 0)
    return false;
  // The process is remembered so that ReapChildren can collect it; a child that exits uncollected
  // stays as a zombie. True means only that the opener was started.
  mChildPids.push_back(pid);
  return true;
}

// WNOHANG keeps the frame from blocking: the result 0 means still running, and the process stays
// on the list.
void IGraphics::ReapChildren() {
  std::erase_if(mChildPids, [](int pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r != 0;  // reaped, or not ours to wait for any more
  });
}

// Installs an overlay after dismissing the one before it, whose completion still runs. Capture and
// hover end here because input goes to the overlay from now on.
void IGraphics::SetOverlay(std::unique_ptr<IGraphicsOverlay> overlay) {
  if (mOverlay)
    CloseOverlay(true);
  // The press that opened the overlay ends here: its release belongs to the overlay.
  EndGestures();
  mCapture = nullptr;
  if (mMouseOver) {
    mMouseOver->OnMouseOut();
    mMouseOver = nullptr;
  }
  mOverlay = std::move(overlay);
  MarkOverlayDirty();
}

// Removes the overlay; with runCompletion, what Dismiss returns is carried out as well, otherwise
// nothing is reported.
void IGraphics::CloseOverlay(bool runCompletion) {
  if (!mOverlay)
    return;
  // Must come before the reset, as the bounds are lost with the overlay.
  MarkOverlayDirty();
  OverlayAction action = runCompletion ? mOverlay->Dismiss() : OverlayAction::Close();
  mOverlay.reset();
  // Runs after the overlay is gone, so a completion that opens another one does not have it closed
  // again here.
  if (action.then)
    action.then();
}

// Carries out what the overlay asked for after an event: close first, then the follow-up, then the
// next waiting box. A follow-up that opens its own overlay makes that box wait longer.
void IGraphics::FinishOverlayAction(OverlayAction action) {
  MarkOverlayDirty();
  if (action.close)
    mOverlay.reset();
  if (action.then)
    action.then();
  ShowNextMessageBox();
}

void IGraphics::ShowNextMessageBox() {
  if (mOverlay || mPendingBoxes.empty())
    return;
  std::unique_ptr<PendingBox> box = std::move(mPendingBoxes.front());
  // Taken off the queue before it is shown, so nothing called from SetOverlay can show the same
  // box again.
  mPendingBoxes.erase(mPendingBoxes.begin());
  SetOverlay(std::make_unique<MessageBoxOverlay>(*this, box->text, box->caption, box->type, box->done));
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx) {
  // A message box must be answered first; the request is dropped, not queued.
  if (IsMessageBoxOpen())
    return;
  SetOverlay(std::make_unique<PopupMenuOverlay>(*this, control, menu, bounds, valIdx));
}

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, float x, float y, int valIdx) {
  CreatePopupMenu(control, menu, IRECT(x, y, x, y), valIdx);
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx) {
  if (IsMessageBoxOpen())
    return;
  SetOverlay(std::make_unique<TextEntryOverlay>(*this, control, text, bounds, str, valIdx, control.GetTextEntryLength()));
}

// Queues the box and returns at once with kNoResult; the answer comes later through the completion
// handler. Boxes appear one at a time, in the order requested, and wait while another overlay is
// open.
EMsgBoxResult IGraphics::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                        IMsgBoxCompletionHandlerFunc completionHandler) {
  auto box = std::make_unique<PendingBox>();
  box->text = str ? str : "";
  box->caption = caption ? caption : "";
  box->type = type;
  box->done = std::move(completionHandler);
  mPendingBoxes.push_back(std::move(box));
  ShowNextMessageBox();
  return kNoResult;
}

IControl* IGraphics::GetControlInTextEntry() const {
  return (mOverlay && mOverlay->Kind() == IGraphicsOverlay::EKind::TextEntry) ? mOverlay->Owner() : nullptr;
}

bool IGraphics::IsPopupMenuOpen() const { return mOverlay && mOverlay->Kind() == IGraphicsOverlay::EKind::PopupMenu; }
bool IGraphics::IsMessageBoxOpen() const { return mOverlay && mOverlay->Kind() == IGraphicsOverlay::EKind::MessageBox; }

// --- Input --------------------------------------------------------------------

IControl* IGraphics::GetMouseControl(float x, float y) const {
  // Searches from the last attached control, which is drawn on top, and passes over hidden,
  // disabled and mouse-ignoring ones so that those beneath can be hit.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    IControl& c = **it;
    if (c.IsHidden() || c.IsDisabled() || c.GetIgnoreMouse())
      continue;
    if (c.IsHit(x, y))
      return &c;
  }
  return nullptr;
}

IControl* IGraphics::PressControlAt(float x, float y, const IMouseMod& mod) {
  mLastX = x;
  mLastY = y;
  if (mOverlay) {
    mLastPressed = nullptr;
    MarkOverlayDirty();
    FinishOverlayAction(mOverlay->OnMouseDown(x, y, mod));
    return nullptr;
  }
  IControl* c = GetMouseControl(x, y);
  mLastPressed = c;
  if (!c)
    return nullptr;
  // The pressed control keeps the mouse, and its parameters are one host gesture, until release.
  mCapture = c;
  for (int v = 0; v < c->NVals(); ++v) {
    const int p = c->GetParamIdx(v);
    if (p >= 0 && p < mDelegate.NParams()) {
      mDelegate.BeginInformHostOfParamChangeFromUI(p);
      mGestureParams.push_back(p);
    }
  }
  return c;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
  if (IControl* c = PressControlAt(x, y, mod))
    c->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  // A double click belongs to the control that took its first click; when that click went to
  // a menu, a text entry or another control, this press is a first click of its own.
  const IControl* first = mLastPressed;
  if (IControl* c = PressControlAt(x, y, mod)) {
    if (c == first)
      c->OnMouseDblClick(x, y, mod);
    else
      c->OnMouseDown(x, y, mod);
  }
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
  mLastX = x;
  mLastY = y;
  if (mOverlay) {
    MarkOverlayDirty();
    FinishOverlayAction(mOverlay->OnMouseUp(x, y, mod));
    return;
  }
  if (IControl* c = mCapture) {
    // The control may send its last value or open an overlay here, so the gesture ends only
    // afterwards. If an overlay opened, SetOverlay has already ended it and the next call finds an
    // empty list.
    c->OnMouseUp(x, y, mod);
    EndGestures();
    mCapture = nullptr;
  }
  // Hover was frozen during the drag, so it is worked out afresh for the control now under the
  // pointer.
  OnMouseMove(x, y, IMouseMod());
}

void IGraphics::OnMouseMove(float x, float y, const IMouseMod& mod) {
  // Taken before the last position is overwritten; a drag reports the distance since the previous
  // event, not since the press.
  const float dX = x - mLastX;
  const float dY = y - mLastY;
  mLastX = x;
  mLastY = y;
  if (mOverlay) {
    MarkOverlayDirty();
    mOverlay->OnMouseMove(x, y, mod.L || mod.R);
    MarkOverlayDirty();
    return;
  }
  // The control that was pressed gets each movement, even outside its rectangle, and no other
  // control is hovered meanwhile.
  if (mCapture) {
    if (dX != 0.f || dY != 0.f)
      mCapture->OnMouseDrag(x, y, dX, dY, mod);
    return;
  }
  if (!mMouseOverEnabled)
    return;
  IControl* c = GetMouseControl(x, y);
  if (c != mMouseOver) {
    if (mMouseOver)
      mMouseOver->OnMouseOut();
    mMouseOver = c;
  }
  // Sent on every move, not just on entry, so a control can follow the pointer inside itself.
  if (c)
    c->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseLeave() {
  // A drag may continue outside the window, and an open overlay has already cleared the hover.
  if (mCapture || mOverlay)
    return;
  if (mMouseOver) {
    mMouseOver->OnMouseOut();
    mMouseOver = nullptr;
  }
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  if (mOverlay) {
    MarkOverlayDirty();
    mOverlay->OnMouseWheel(x, y, d);
    MarkOverlayDirty();
    return;
  }
  // A wheel step during a drag is ignored, as its gesture would overlap the one still open.
  if (mCapture)
    return;
  IControl* c = GetMouseControl(x, y);
  if (!c)
    return;
  // A wheel step is a whole gesture of its own.
  std::vector<int> params;
  for (int v = 0; v < c->NVals(); ++v) {
    const int p = c->GetParamIdx(v);
    if (p >= 0 && p < mDelegate.NParams())
      params.push_back(p);
  }
  for (int p : params)
    mDelegate.BeginInformHostOfParamChangeFromUI(p);
  c->OnMouseWheel(x, y, mod, d);
  for (int p : params)
    mDelegate.EndInformHostOfParamChangeFromUI(p);
}

// Keys go only to an overlay. False tells the caller that the key was not used here.
bool IGraphics::OnKeyDown(const IKeyPress& key) {
  if (!mOverlay)
    return false;
  MarkOverlayDirty();
  FinishOverlayAction(mOverlay->OnKeyDown(key));
  return true;
}

}  // namespace iplug::igraphics
