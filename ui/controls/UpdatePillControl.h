// The header pill that names a newer version ("0.5.0 AVAILABLE") while the update check publishes
// one, and opens its page in the browser when clicked. Without an update it takes no room and
// draws nothing. It grows leftwards from its area's right edge as far as its text needs and tells
// the layout each time its rectangle changes. Editor thread only; it never waits for the network,
// it reads the published state, and only when the state's change counter has moved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/graphics/IControl.h"

namespace quistleden::updates {
class UpdateCheck;
}

namespace quistleden::controls {

struct UpdatePillStyle {
  iplug::igraphics::IColor fillColor;
  iplug::igraphics::IColor hoverFillColor;
  iplug::igraphics::IColor textColor;
  iplug::igraphics::IText text;
};

class UpdatePillControl : public iplug::igraphics::IControl {
 public:
  // Told the pill's new rectangle (empty while nothing is shown).
  using LayoutHook = std::function<void(const iplug::igraphics::IRECT&)>;

  // The area is the room the pill may take; the update check outlives every editor.
  UpdatePillControl(const iplug::igraphics::IRECT& area, const UpdatePillStyle& style,
                    quistleden::updates::UpdateCheck* updateCheck, LayoutHook layoutHook);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  void SetText(const iplug::igraphics::IText& text) override;
  bool IsHit(float x, float y) const override;
  bool IsDirty() override;

  quistleden::updates::UpdateCheck* GetUpdateCheck() const { return mUpdateCheck; }
  const iplug::igraphics::IRECT& GetPillRect() const { return mPillRect; }
  const std::string& GetLabel() const { return mLabel; }

 private:
  // Reads the published update and recomputes label, url and pill rectangle.
  void Relayout();
  // A new area or text style: measure from scratch.
  void MeasureAgain();

  UpdatePillStyle mStyle;
  quistleden::updates::UpdateCheck* mUpdateCheck;
  LayoutHook mLayoutHook;
  std::int32_t mLastChangeCount = -1;
  iplug::igraphics::IRECT mPillRect;
  std::string mLabel;
  std::string mUrl;
  bool mHovered = false;
};

}  // namespace quistleden::controls
