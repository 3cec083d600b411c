// A modal layer drawn over the controls (popup menu, text entry, message box).
// While one is open it takes every mouse and key event. Event handlers answer
// whether the overlay closes and what runs after it has been removed, so that a
// callback never sees a half-closed overlay and may open the next one.
#pragma once

#include <functional>

#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IKeyPress.h"

namespace iplug::igraphics {

class IGraphics;
class IControl;

struct OverlayAction {
  bool close = false;
  std::function<void()> then;  // runs after the overlay is gone

  static OverlayAction Stay() { return {}; }
  static OverlayAction Close(std::function<void()> then = nullptr) { return {true, std::move(then)}; }
};

class IGraphicsOverlay {
 public:
  enum class EKind { PopupMenu, TextEntry, MessageBox };

  virtual ~IGraphicsOverlay() = default;
  virtual EKind Kind() const = 0;
  // The control the overlay reports to, if any.
  virtual IControl* Owner() const { return nullptr; }
  // The area to repaint when the overlay changes (base units).
  virtual IRECT Bounds() const = 0;
  virtual void Draw(IGraphics& g) = 0;
  virtual OverlayAction OnMouseDown(float x, float y, const IMouseMod& mod) = 0;
  virtual OverlayAction OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) { return {}; }
  virtual void OnMouseMove(float /*x*/, float /*y*/, bool /*buttonDown*/) {}
  virtual void OnMouseWheel(float /*x*/, float /*y*/, float /*d*/) {}
  virtual OverlayAction OnKeyDown(const IKeyPress& key) = 0;
  // What giving way to another overlay means (a dismissed menu reports no choice).
  virtual OverlayAction Dismiss() { return OverlayAction::Close(); }
};

}  // namespace iplug::igraphics
