#include "ui/panels/NodeReadoutControl.h"

#include <algorithm>

#include "framework/IParam.h"
#include "framework/NumberText.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"
#include "ui/controls/TypedValue.h"

namespace smoother_panel {

using namespace iplug::igraphics;

IRECT NodeReadoutControl::CellTextRect(int cell) const {
  const NodeColumn& c = kNodeColumns[cell];
  return IRECT(mRECT.L + c.x, mRECT.T, mRECT.L + c.x + c.width, mRECT.B);
}

IRECT NodeReadoutControl::CellFrameRect(int cell) const {
  const NodeColumn& c = kNodeColumns[cell];
  return IRECT(mRECT.L + c.x - 2.f, mRECT.T + 1.f, mRECT.L + c.x + c.width, mRECT.B - 1.f);
}

// The threshold frame runs from 122 to 174, a half width of 26, so the minimum of 32 applies and
// the entry spans 116 to 180.
IRECT NodeReadoutControl::EntryRect(int cell) const {
  const IRECT frame = CellFrameRect(cell);
  const float c = 0.5f * (frame.L + frame.R);
  const float h = std::max(kMinEntryHalfWidth, 0.5f * (frame.R - frame.L));
  return IRECT(c - h, mRECT.T + 1.f, c + h, mRECT.B - 1.f);
}

// The Q and depth frames meet at x 220; if both accept a point, the lower column index wins.
int NodeReadoutControl::HitTestColumn(float x, float y) const {
  for (int i = 0; i < static_cast<int>(kNodeColumns.size()); ++i)
    if (CellFrameRect(i).Contains(x, y))
      return i;
  return -1;
}

// Q gets its own prefix and single decimal; the other fields use the parameter's display text,
// which stays empty if the parameter is absent.
std::string NodeReadoutControl::GetColumnText(int node, int cell) const {
  const NodeColumn& c = kNodeColumns[cell];
  const int param = NodeParam(node, c.field);
  if (c.field == kNodeFieldQ)
    return "Q " + iplug::FormatFixed(GetParamValue(param), 1);
  const IGraphicsDelegate* d = GetDelegate();
  const iplug::IParam* p = d ? d->GetParam(param) : nullptr;
  std::string text;
  if (p)
    p->GetDisplay(text);
  return text;
}

void NodeReadoutControl::OnMouseOver(float x, float y, const IMouseMod& mod) {
  SetHoverColumn(HitTestColumn(x, y));
  IControl::OnMouseOver(x, y, mod);
}

void NodeReadoutControl::OnMouseOut() {
  SetHoverColumn(-1);
  IControl::OnMouseOut();
}

void NodeReadoutControl::SetHoverColumn(int column) {
  if (column == mHoverColumn)
    return;
  mHoverColumn = column;
  SetDirty(false);
}

void NodeReadoutControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  if (mod.R || !mod.L)
    return;
  const int cell = HitTestColumn(x, y);
  if (cell < 0)
    return;
  const int s = GetSelectedNode();
  const NodeColumn& c = kNodeColumns[cell];
  IGraphics* g = GetUI();
  // Leave before touching mEntryParam while an entry is open, or the pending text would be
  // committed to another parameter.
  if (!g || g->GetControlInTextEntry())
    return;
  mEntryParam = NodeParam(s, c.field);
  mEntryAllowK = c.field == kNodeFieldFreq;
  // Q starts without its "Q " prefix and with two decimals, so a value shown as "Q 0.7" can open
  // as "0.71" and keep its second digit.
  const std::string start =
      c.field == kNodeFieldQ ? iplug::FormatFixed(GetParamValue(mEntryParam), 2) : GetColumnText(s, cell);
  SetTextEntryLength(kEntryLength);
  // This control is not bound to a parameter of its own, so no value index is passed and the
  // result is handled in OnTextEntryCompletion.
  g->CreateTextEntry(*this, mEntryText, EntryRect(cell), start.c_str(), iplug::kNoValIdx);
}

void NodeReadoutControl::OnTextEntryCompletion(const char* str, int /*valIdx*/) {
  // The value goes where the entry was opened, whichever node is selected now.
  quistleden::controls::typed_value::CommitTypedValue(*this, mEntryParam, str, mEntryAllowK);
  mEntryParam = -1;
}

void NodeReadoutControl::Draw(IGraphics& g) {
  const int s = GetSelectedNode();
  const std::string title = "NODE " + std::to_string(s + 1);
  // Node indices count from 0, the title from 1.
  g.DrawText(mTitleText, title.c_str(), IRECT(mRECT.L, mRECT.T, mRECT.L + 50.f, mRECT.B));
  for (int i = 0; i < static_cast<int>(kNodeColumns.size()); ++i) {
    const std::string text = GetColumnText(s, i);
    g.DrawText(mCellText, text.c_str(), CellTextRect(i));
  }
  if (mHoverColumn >= 0)
    g.DrawRoundRect(mHoverFrame, CellFrameRect(mHoverColumn), 3.f, nullptr, 1.f);
}

}  // namespace smoother_panel
