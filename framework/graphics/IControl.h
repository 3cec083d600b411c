// Base of every editor control: rectangles, bound parameters and values, tag
// and group, hidden/disabled/ignore-mouse state, the dirty flag and the virtual
// mouse, menu and text-entry operations. Controls live on the main thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IPopupMenu.h"
#include "framework/graphics/IText.h"

namespace iplug {
class IParam;
}

namespace iplug::igraphics {

class IGraphics;
class IGraphicsDelegate;
class IControl;

using IActionFunction = std::function<void(IControl*)>;

inline constexpr float GRAYED_ALPHA = 0.35f;

class IControl {
 public:
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc = nullptr);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Drawing; the graphics object clips to the control's rectangle.
  virtual void Draw(IGraphics& g) = 0;

  // Mouse, in base units. Defaults: mouse-over/out mark dirty on a change; a
  // double click resets the bound parameters to their defaults.
  virtual void OnMouseDown(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseUp(float /*x*/, float /*y*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDrag(float /*x*/, float /*y*/, float /*dX*/, float /*dY*/, const IMouseMod& /*mod*/) {}
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float /*x*/, float /*y*/, const IMouseMod& /*mod*/, float /*d*/) {}
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();

  // The selected (sub)menu, or null when the menu was dismissed.
  virtual void OnPopupMenuSelection(IPopupMenu* selectedMenu, int valIdx);
  // The committed text of a text entry (never called when it is cancelled).
  virtual void OnTextEntryCompletion(const char* /*str*/, int /*valIdx*/) {}

  virtual void OnResize() {}
  virtual void OnAttached() {}
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }
  virtual bool IsDirty() { return mDirty; }
  // Once per display frame, before the dirty tests, for every visible control: a control that
  // shows a live reading or a state it does not own looks at it here, and marks itself dirty
  // only when what it draws would change.
  virtual void OnDisplayFrame() {}
  // The part of the rectangle that Draw always covers with opaque paint (empty: none); what lies
  // beneath it is not drawn.
  virtual IRECT GetOpaqueRECT() const { return IRECT(); }
  // True for a control that follows a live reading (analyzer, meters): its changes may wait
  // for a later frame when drawing is slow; every other change shows at the next frame.
  virtual bool ShowsLiveReading() const { return false; }
  virtual void SetText(const IText& text) { mText = text; SetDirty(false); }
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);

  // Marks the control for redrawing; with triggerAction it also sends its
  // values to the host (all values for kNoValIdx) and runs the action function.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  void SetClean() { mDirty = false; }

  // Values (normalised), one per bound parameter.
  int NVals() const { return static_cast<int>(mVals.size()); }
  int GetParamIdx(int valIdx = 0) const;
  const iplug::IParam* GetParam(int valIdx = 0) const;
  double GetValue(int valIdx = 0) const;
  void SetValue(double value, int valIdx = 0);
  void SetValueToDefault(int valIdx = kNoValIdx);

  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  // New drawing and target rectangle; clears the mouse-over state and calls OnResize.
  void SetTargetAndDrawRECTs(const IRECT& bounds);

  bool IsHidden() const { return mHide; }
  bool IsDisabled() const { return mDisabled; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }

  int GetTag() const { return mTag; }
  const std::string& GetGroup() const { return mGroup; }
  const IText& GetText() const { return mText; }
  void SetTextEntryLength(int length) { mTextEntryLength = length; }
  int GetTextEntryLength() const { return mTextEntryLength; }
  void SetBlend(const IBlend& blend) { mBlend = blend; }

  IGraphics* GetUI() const { return mGraphics; }
  IGraphicsDelegate* GetDelegate() const { return mDelegate; }

  // Called by the graphics object when it takes the control.
  void SetAttachment(IGraphics* graphics, IGraphicsDelegate* delegate, int tag, const char* group);

 protected:
  IRECT mRECT;
  IRECT mTargetRECT;
  IText mText;
  IBlend mBlend;
  bool mMouseIsOver = false;
  int mTextEntryLength = 1024;

 private:
  struct Val {
    int paramIdx = kNoParameter;
    double value = 0.0;
  };
  std::vector<Val> mVals;
  IActionFunction mActionFunc;
  IGraphics* mGraphics = nullptr;
  IGraphicsDelegate* mDelegate = nullptr;
  int mTag = kNoTag;
  std::string mGroup;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  bool mIgnoreMouse = false;
};

}  // namespace iplug::igraphics
