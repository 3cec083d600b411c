// The editor window of the plug-in: the hooks that build it, its size and scale,
// and the open flag the audio path reads. Main thread only.
#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"
#include "plugin/EditorWindowSize.h"
#include "plugin/Elvarossine.h"
#include "ui/EditorLayout.h"

using namespace elvarossine::plugin;
using iplug::igraphics::IGraphics;

void Elvarossine::InstallEditorHooks() {
  mMakeGraphicsFunc = [this]() -> std::unique_ptr<IGraphics> {
    return iplug::igraphics::MakeGraphics(*this, kEditorBaseWidth, kEditorBaseHeight, IGraphics::kDefaultFps,
                                          StartDrawScale());
  };
  mLayoutFunc = [this](IGraphics* g) {
    if (g)
      elvarossine::ui::BuildEditor(*this, *g);
  };
}

float Elvarossine::StartDrawScale() const {
  const float s = mScreenScale;
  const float w = static_cast<float>(GetEditorWidth());
  const float h = static_cast<float>(GetEditorHeight());
  const float start = std::min(h / (s * kEditorBaseHeight), w / (s * kEditorBaseWidth));
  return start > 0.f ? start : 1.f;
}

void Elvarossine::GetEditorWindowSize(float screenScale, int& width, int& height) const {
  // As the graphics object will size its window: base size times draw scale times screen scale.
  const float total = StartDrawScale() * screenScale;
  width = static_cast<int>(std::lround(kEditorBaseWidth * total));
  height = static_cast<int>(std::lround(kEditorBaseHeight * total));
}

bool Elvarossine::ConstrainEditorResize(int& width, int& height) const {
  const IGraphics* g = GetUI();
  return ConstrainEditorSize(width, height, g ? g->GetScreenScale() : mScreenScale);
}

void Elvarossine::OnParentWindowResize(int width, int height) {
  IGraphics* g = GetUI();
  if (!g)
    return;
  const float s = g->GetScreenScale();
  // Kept in the object because ConstrainEditorResize and GetWindowScale need it while no editor
  // exists.
  mScreenScale = s;
  ConstrainEditorResize(width, height);
  const float scale = std::min(static_cast<float>(height) / (s * kEditorBaseHeight),
                               static_cast<float>(width) / (s * kEditorBaseWidth));
  // Skipping a tiny change affects only the drawing; the adjusted size is stored below either way.
  if (std::abs(scale - g->GetDrawScale()) > kScaleChangeThreshold)
    g->Resize(kEditorBaseWidth, kEditorBaseHeight, scale, false);
  SetEditorSize(width, height);
}

// The limits apply before the scale is computed, so a factor of 0.5 gives 440 x 314, is raised to
// 660 x 471 and ends as 0.75. Without an open editor nothing changes.
void Elvarossine::SetWindowScale(float factor) {
  int width = static_cast<int>(std::lroundf(factor * kEditorBaseWidth));
  int height = static_cast<int>(std::lroundf(factor * kEditorBaseHeight));
  ConstrainEditorResize(width, height);
  if (IGraphics* g = GetUI()) {
    // A draw scale: the screen scale is not divided out.
    const float scale = std::min(static_cast<float>(height) / kEditorBaseHeight, static_cast<float>(width) / kEditorBaseWidth);
    g->Resize(kEditorBaseWidth, kEditorBaseHeight, scale, true);
  }
}

float Elvarossine::GetWindowScale() const {
  // The drawn width is cut to whole pixels before the division; the closed-editor path below works
  // from the stored width and divides the screen scale out.
  if (const IGraphics* g = GetUI())
    return std::trunc(static_cast<float>(g->Width()) * g->GetDrawScale()) / kEditorBaseWidth;
  if (GetEditorWidth() <= 0)
    return 1.f;
  return static_cast<float>(GetEditorWidth()) / (mScreenScale * kEditorBaseWidth);
}

void Elvarossine::OnUIOpen() {
  mEditorOpen.store(true, std::memory_order_relaxed);
  SendCurrentParamValuesFromDelegate();
}

// From here on CaptureSmootherAnalyzer passes false to the feed.
void Elvarossine::OnUIClose() { mEditorOpen.store(false, std::memory_order_relaxed); }
