// The SMOOTHER panel's analyzer and node display: grid, the prominence of each
// display band (or, in the DELTA view, the level of what the smoother removes),
// the current cut, the target curve of the six nodes, their handles and a small
// readout box beside one node. Nodes are edited here by mouse: drag to move
// frequency and threshold, Alt-drag for Q, Ctrl-drag for depth, Shift-click to
// switch a node, double click to reset it, the wheel for Q and a right click for
// the box whose two rows are sliders.
#pragma once

#include <array>
#include <functional>

#include "dsp/SmootherNodeCurve.h"
#include "framework/graphics/IGraphicsTypes.h"
#include "framework/graphics/IText.h"
#include "plugin/SmootherAnalyzerReading.h"
#include "ui/panels/NodeControl.h"
#include "ui/panels/SmootherDisplayGeometry.h"

namespace smoother_panel {

using elvarossine::plugin::SmootherAnalyzerReading;
static_assert(kDisplayBands == elvarossine::plugin::kReadingBandCount, "one display point per analyzer band");

struct SmootherDisplayPalette {
  iplug::igraphics::IColor background{255, 15, 15, 15};
  iplug::igraphics::IColor freqLine{15, 250, 250, 250};
  iplug::igraphics::IColor dbLine{13, 250, 250, 250};
  iplug::igraphics::IColor zeroDbLine{36, 250, 250, 250};
  iplug::igraphics::IColor spectrumFill{23, 250, 250, 250};
  iplug::igraphics::IColor deltaSpectrumFill{51, 250, 250, 250};
  iplug::igraphics::IColor spectrumLine{97, 250, 250, 250};
  iplug::igraphics::IColor cutFill{72, 250, 250, 250};
  iplug::igraphics::IColor cutOutline{209, 250, 250, 250};
  iplug::igraphics::IColor offNodeRing{128, 250, 250, 250};
  iplug::igraphics::IColor selectionRing{255, 250, 250, 250};
  iplug::igraphics::IColor numberOnNode{255, 10, 10, 10};
  iplug::igraphics::IColor numberOffNode{153, 250, 250, 250};
};

// The gesture a press started, and the node parameters it holds open.
enum NodeDragKind { kDragNone = 0, kDragFreqThreshold = 1, kDragQ = 2, kDragDepth = 3, kDragBoxQ = 4, kDragBoxDepth = 5 };

class SmootherDisplayControl : public NodeControl {
 public:
  using ReadingHook = std::function<SmootherAnalyzerReading()>;
  using DeltaHook = std::function<bool()>;

  // Per-frame fall of the displayed prominence, dB.
  static constexpr float kDecayPerFrame = 0.6f;
  // Below this largest cut the cut area is not drawn, dB.
  static constexpr float kMinShownCutDb = 0.05f;
  static constexpr float kHandleRadius = 6.f;
  static constexpr float kBoxWidth = 176.f;
  static constexpr float kBoxHeight = 72.f;
  // Room left and right of the display for the handles of nodes at 20 Hz and 20 kHz: the
  // selection ring's radius, half its width and the anti-aliased fringe.
  static constexpr float kHandleMargin = 12.f;

  SmootherDisplayControl(const iplug::igraphics::IRECT& bounds, int firstParam, const iplug::igraphics::IColor& accent,
                         const iplug::igraphics::IText& labelText, const iplug::igraphics::IText& numberText, int* selected,
                         ReadingHook readingHook, DeltaHook deltaHook);
  // A gesture still open when the editor goes (closed or rebuilt mid-drag) is ended, so the host
  // is never left with a parameter held.
  ~SmootherDisplayControl() override;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const iplug::igraphics::IMouseMod& mod, float d) override;
  // Takes the frame's reading (AdvanceFrame) and marks the display dirty when the picture moves:
  // a new reading, the decaying curve, the view, the node values or the readout box.
  void OnDisplayFrame() override;
  // Draws the frame that OnDisplayFrame took last.
  void Draw(iplug::igraphics::IGraphics& g) override;
  // The opaque background inside its rounded corners.
  iplug::igraphics::IRECT GetOpaqueRECT() const override;
  bool ShowsLiveReading() const override { return true; }

  // The display's own area: its axes, background and mouse area. The drawing rectangle is wider
  // by the handle margin, so that nodes at either end are drawn whole.
  const iplug::igraphics::IRECT& GetArea() const { return mArea; }
  float FreqToX(double hz) const { return smoother_panel::FreqToX(mArea, hz); }
  float DbToY(double db) const { return smoother_panel::DbToY(mArea, db); }
  // Centre of a node's handle from its current parameter values.
  void NodeCentre(int node, float& x, float& y) const;
  iplug::igraphics::IRECT ReadoutBoxRect() const;
  iplug::igraphics::IRECT BoxRowRect(int kind) const;
  std::array<elvarossine::dsp::SmootherNode, kNodeCount> SnapshotNodes() const;

  int HitTestNode(float x, float y) const;
  void BeginNodeDrag(int node, int kind, float y);
  void SetValueFromBoxRow(int kind, float x);

  // One frame's reading (steps taken once per display frame): takes the reading, decides the
  // view and advances the displayed prominence.
  struct Frame {
    SmootherAnalyzerReading reading;
    bool delta = false;
  };
  Frame AdvanceFrame();
  // Level drawn for band i in the normal or DELTA view.
  double SpectrumLevelAt(const SmootherAnalyzerReading& reading, int band, bool delta) const;
  // The target curve at band i from a node snapshot, dB (not yet limited to the display).
  static float TargetCurveAt(const std::array<elvarossine::dsp::SmootherNode, kNodeCount>& nodes, int band);
  // The target curve as drawn at a frequency, dB: the engine's threshold curve with its floor.
  static float DrawnTargetDbAt(const elvarossine::dsp::SmootherNodeCurve& curve, double hz);

  const std::array<float, kDisplayBands>& GetDisplayCurve() const { return mDisplayCurve; }
  int GetBoxedNode() const { return mBoxedNode; }

 private:
  // The parameters a gesture kind touches for a node, in order; returns how many.
  int GestureParams(int kind, int node, int (&params)[2]) const;
  void DrawGrid(iplug::igraphics::IGraphics& g);
  void DrawSpectrum(iplug::igraphics::IGraphics& g, const Frame& frame);
  void DrawCutArea(iplug::igraphics::IGraphics& g, const SmootherAnalyzerReading& reading);
  void DrawTargetCurve(iplug::igraphics::IGraphics& g);
  void DrawNodeHandles(iplug::igraphics::IGraphics& g);
  void DrawReadoutBox(iplug::igraphics::IGraphics& g);
  void SendGesture(int paramIdx, double normalized);
  void EndNodeDrag();

  iplug::igraphics::IRECT mArea;
  SmootherDisplayPalette mPalette;
  iplug::igraphics::IColor mAccent;
  iplug::igraphics::IText mLabelText;
  iplug::igraphics::IText mNumberText;
  ReadingHook mReadingHook;
  DeltaHook mDeltaHook;
  std::array<float, kDisplayBands> mDisplayCurve{};
  Frame mFrame;
  int mShownBox = -1;
  iplug::igraphics::IColor mBoxFill{245, 30, 30, 30};
  iplug::igraphics::IColor mBoxFrame{56, 250, 250, 250};
  iplug::igraphics::IColor mBoxTitle{107, 250, 250, 250};
  iplug::igraphics::IColor mBoxTrack{36, 250, 250, 250};
  int mDragKind = kDragNone;
  int mDragNode = -1;
  int mBoxedNode = -1;
  bool mDragMoved = false;
  double mDragStartNorm = 0.0;
  float mDragStartX = 0.f;
  float mDragStartY = 0.f;
  float mGrabOffsetX = 0.f;
  float mGrabOffsetY = 0.f;
};

}  // namespace smoother_panel
