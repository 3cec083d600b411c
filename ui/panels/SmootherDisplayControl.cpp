// Construction, geometry and drawing of the smoother display; the mouse is in
// SmootherDisplayMouse.cpp.
#include "ui/panels/SmootherDisplayControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/IParam.h"
#include "framework/NumberText.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace smoother_panel {

using namespace iplug::igraphics;
using elvarossine::dsp::SmootherNode;
using elvarossine::dsp::SmootherNodeCurve;

namespace {

constexpr const char* kMinusSign = "\xE2\x88\x92";
constexpr float kCornerRadius = 3.f;
constexpr double kGridFreqs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};
constexpr int kGridDbs[] = {12, 9, 6, 3, 0, -2, -6, -12, -20};
// What the DELTA view shows where nothing is removed: 100 dB below the prominence.
constexpr double kDeltaFloorGain = 0.00001;

// Puts a one-pixel line in the middle of a pixel instead of on the border between two, where it
// would blur: 10.3 becomes 10.5 and 10.6 becomes 11.5.
float PixelCentre(float v) { return std::round(v) + 0.5f; }

// Draws one path over the display points, leaving out the points that shown() rejects;
// a point after a left-out one starts a new sub-path.
template <typename Shown, typename YOf>
void StrokePoints(IGraphics& g, const SmootherDisplayControl& c, Shown shown, YOf yOf, const IColor& color, float width) {
  // A point whose neighbours are both rejected yields a move without a line and so leaves no
  // stroke. Callers avoid this by also accepting the neighbours of the points they care about.
  g.PathClear();
  bool previous = false;
  for (int i = 0; i < kDisplayBands; ++i) {
    const bool drawn = shown(i);
    if (drawn) {
      const float x = c.FreqToX(BandFreq(i));
      if (previous)
        g.PathLineTo(x, yOf(i));
      else
        g.PathMoveTo(x, yOf(i));
    }
    previous = drawn;
  }
  g.PathStroke(color, width, IStrokeOptions());
}

}  // namespace

SmootherDisplayControl::SmootherDisplayControl(const IRECT& bounds, int firstParam, const IColor& accent, const IText& labelText,
                                               const IText& numberText, int* selected, ReadingHook readingHook,
                                               DeltaHook deltaHook)
    : NodeControl(IRECT(bounds.L - kHandleMargin, bounds.T, bounds.R + kHandleMargin, bounds.B), firstParam, selected),
      mArea(bounds),
      mAccent(accent),
      mLabelText(labelText),
      mNumberText(numberText),
      mReadingHook(std::move(readingHook)),
      mDeltaHook(std::move(deltaHook)) {
  mTargetRECT = bounds;
  mDisplayCurve.fill(static_cast<float>(kDisplayMinDb));
}

// The height is clamped to the axis by DbToY, while x follows the frequency without a clamp.
// Drawing, hit testing and box placement all use this point, so they stay in step.
void SmootherDisplayControl::NodeCentre(int node, float& x, float& y) const {
  x = FreqToX(GetNodeValue(node, kNodeFieldFreq));
  y = DbToY(GetNodeValue(node, kNodeFieldThreshold));
}

IRECT SmootherDisplayControl::ReadoutBoxRect() const {
  float nx = 0.f, ny = 0.f;
  NodeCentre(std::max(mBoxedNode, 0), nx, ny);
  float left = nx + 16.f;
  if (left + kBoxWidth > mArea.R - 4.f)
    left = nx - 16.f - kBoxWidth;
  const float top = std::clamp(ny - 36.f, mArea.T + 4.f, mArea.B - 76.f);
  return IRECT(left, top, left + kBoxWidth, top + kBoxHeight);
}

// Drawing and mouse handling share this rectangle, so the visible slider is the one that reacts.
// It is 176 - 58 - 52 = 66 wide and 4 high; any kind but kDragBoxQ gets the lower row.
IRECT SmootherDisplayControl::BoxRowRect(int kind) const {
  const IRECT box = ReadoutBoxRect();
  const float cy = box.T + (kind == kDragBoxQ ? 36.f : 58.f);
  return IRECT(box.L + 58.f, cy - 2.f, box.R - 52.f, cy + 2.f);
}

std::array<SmootherNode, kNodeCount> SmootherDisplayControl::SnapshotNodes() const {
  std::array<SmootherNode, kNodeCount> nodes{};
  for (int n = 0; n < kNodeCount; ++n) {
    nodes[n].freqHz = static_cast<float>(GetNodeValue(n, kNodeFieldFreq));
    nodes[n].thresholdDb = static_cast<float>(GetNodeValue(n, kNodeFieldThreshold));
    nodes[n].q = static_cast<float>(GetNodeValue(n, kNodeFieldQ));
    nodes[n].on = GetNodeValue(n, kNodeFieldOn) > 0.5;
    // The depth parameter is not read here; TargetCurveAt ignores this field, so the drawn curve
    // does not change with depth.
    nodes[n].depth = 1.f;
  }
  return nodes;
}

float SmootherDisplayControl::TargetCurveAt(const std::array<SmootherNode, kNodeCount>& nodes, int band) {
  return SmootherNodeCurve(nodes).UnflooredDb(SmootherNodeCurve::Log2Freq(static_cast<float>(BandFreq(band))));
}

float SmootherDisplayControl::DrawnTargetDbAt(const SmootherNodeCurve& curve, double hz) {
  return curve.ThresholdDb(SmootherNodeCurve::Log2Freq(static_cast<float>(hz)));
}

// Changes the stored curve, so it must run once per drawn frame: a second call would double the
// fall. Rises are taken at once and falls are limited, so a band at 6 dB with a new reading of 2
// dB shows 5.4. An inactive reading drops all bands to the bottom without decay.
SmootherDisplayControl::Frame SmootherDisplayControl::AdvanceFrame() {
  Frame f;
  if (mReadingHook)
    f.reading = mReadingHook();
  f.delta = f.reading.active && mDeltaHook && mDeltaHook();
  for (int i = 0; i < kDisplayBands; ++i)
    mDisplayCurve[i] = f.reading.active ? std::max(mDisplayCurve[i] - kDecayPerFrame, f.reading.bandLevelDb[i])
                                        : static_cast<float>(kDisplayMinDb);
  return f;
}

double SmootherDisplayControl::SpectrumLevelAt(const SmootherAnalyzerReading& reading, int band, bool delta) const {
  const double level = mDisplayCurve[band];
  if (!delta)
    return level;
  // Share of the amplitude taken away by the cut. A 6 dB cut keeps about 0.501 and removes 0.499,
  // so the DELTA level lies about 6 dB under the prominence. No cut gives 0, which the floor below
  // keeps out of the logarithm.
  const double removed = 1.0 - std::pow(10.0, -static_cast<double>(reading.bandReductionDb[band]) / 20.0);
  return level + 20.0 * std::log10(std::max(removed, kDeltaFloorGain));
}

void SmootherDisplayControl::OnDisplayFrame() {
  NodeControl::OnDisplayFrame();
  const std::array<float, kDisplayBands> shownCurve = mDisplayCurve;
  const Frame next = AdvanceFrame();
  const SmootherAnalyzerReading& a = next.reading;
  const SmootherAnalyzerReading& b = mFrame.reading;
  // The cut and the DELTA view draw the reductions; the prominence reaches the picture only
  // through the curve.
  const bool moved = next.delta != mFrame.delta || a.active != b.active || a.maxReductionDb != b.maxReductionDb ||
                     a.bandReductionDb != b.bandReductionDb || mDisplayCurve != shownCurve || mBoxedNode != mShownBox;
  mFrame = next;
  mShownBox = mBoxedNode;
  if (moved)
    SetDirty(false);
}

IRECT SmootherDisplayControl::GetOpaqueRECT() const {
  // Clear of the corners and the anti-aliased edge.
  return mPalette.background.A == 255 ? mArea.GetPadded(-(kCornerRadius + 1.f)) : IRECT();
}

void SmootherDisplayControl::Draw(IGraphics& g) {
  const Frame& frame = mFrame;
  // Only the handles reach past the display's own area; every other layer stays inside it.
  g.PushClip(mArea);
  g.FillRoundRect(mPalette.background, mArea, kCornerRadius);
  DrawGrid(g);
  if (frame.reading.active) {
    DrawSpectrum(g, frame);
    DrawCutArea(g, frame.reading);
  }
  DrawTargetCurve(g);
  g.PopClip();
  DrawNodeHandles(g);
  if (mBoxedNode >= 0) {
    g.PushClip(mArea);
    DrawReadoutBox(g);
    g.PopClip();
  }
}

void SmootherDisplayControl::DrawGrid(IGraphics& g) {
  for (double f : kGridFreqs) {
    const float x = PixelCentre(FreqToX(f));
    g.DrawLine(mPalette.freqLine, x, mArea.T, x, mArea.B);
    const std::string label = f < 1000 ? std::to_string(static_cast<int>(f)) : std::to_string(static_cast<int>(f / 1000)) + "k";
    g.DrawText(mLabelText, label.c_str(), IRECT(x + 3.f, mArea.B - 15.f, x + 40.f, mArea.B - 4.f));
  }
  for (int v : kGridDbs) {
    const float y = PixelCentre(DbToY(v));
    g.DrawLine(v == 0 ? mPalette.zeroDbLine : mPalette.dbLine, mArea.L, y, mArea.R, y);
    const std::string label = v > 0 ? "+" + std::to_string(v) : v == 0 ? std::string("0") : kMinusSign + std::to_string(-v);
    g.DrawText(mLabelText, label.c_str(), IRECT(mArea.L + 4.f, y - 13.f, mArea.L + 40.f, y - 2.f));
  }
}

void SmootherDisplayControl::DrawSpectrum(IGraphics& g, const Frame& frame) {
  const bool delta = frame.delta;
  const float base = delta ? mArea.B : DbToY(0.0);
  auto yOf = [&](int i) {
    const double v = SpectrumLevelAt(frame.reading, i, delta);
    return DbToY(delta ? v : std::max(v, 0.0));
  };
  g.PathClear();
  g.PathMoveTo(mArea.L, base);
  for (int i = 0; i < kDisplayBands; ++i)
    g.PathLineTo(FreqToX(BandFreq(i)), yOf(i));
  g.PathLineTo(mArea.R, base);
  g.PathClose();
  g.PathFill(delta ? mPalette.deltaSpectrumFill : mPalette.spectrumFill);

  auto above = [&](int i) { return i >= 0 && i < kDisplayBands && mDisplayCurve[i] > 0.f; };
  auto shown = [&](int i) { return delta || above(i - 1) || above(i) || above(i + 1); };
  StrokePoints(g, *this, shown, yOf, mPalette.spectrumLine, 1.f);
}

void SmootherDisplayControl::DrawCutArea(IGraphics& g, const SmootherAnalyzerReading& reading) {
  if (!(reading.maxReductionDb >= kMinShownCutDb))
    return;
  auto yOf = [&](int i) { return DbToY(-static_cast<double>(reading.bandReductionDb[i])); };
  const float zero = DbToY(0.0);
  g.PathClear();
  g.PathMoveTo(mArea.L, zero);
  for (int i = 0; i < kDisplayBands; ++i)
    g.PathLineTo(FreqToX(BandFreq(i)), yOf(i));
  g.PathLineTo(mArea.R, zero);
  g.PathClose();
  g.PathFill(mPalette.cutFill);

  auto cuts = [&](int i) { return i >= 0 && i < kDisplayBands && reading.bandReductionDb[i] >= kMinShownCutDb; };
  auto shown = [&](int i) { return cuts(i - 1) || cuts(i) || cuts(i + 1); };
  StrokePoints(g, *this, shown, yOf, mPalette.cutOutline, 1.2f);
}

void SmootherDisplayControl::DrawTargetCurve(IGraphics& g) {
  const SmootherNodeCurve curve(SnapshotNodes());
  g.PathClear();
  for (int i = 0; i < kDisplayBands; ++i) {
    const float x = FreqToX(BandFreq(i));
    const float y = DbToY(DrawnTargetDbAt(curve, BandFreq(i)));
    if (i == 0)
      g.PathMoveTo(x, y);
    else
      g.PathLineTo(x, y);
  }
  g.PathStroke(mAccent, 2.f, IStrokeOptions());
}

void SmootherDisplayControl::DrawNodeHandles(IGraphics& g) {
  const int selected = GetSelectedNode();
  for (int n = 0; n < kNodeCount; ++n) {
    float x = 0.f, y = 0.f;
    NodeCentre(n, x, y);
    // Each handle stays inside its own square: outside the display's area it draws nothing else.
    g.PushClip(IRECT(x - kHandleMargin, y - kHandleMargin, x + kHandleMargin, y + kHandleMargin));
    const bool on = IsNodeOn(n);
    if (on) {
      g.FillCircle(mAccent, x, y, kHandleRadius);
    } else {
      g.FillCircle(mPalette.background, x, y, kHandleRadius);
      g.DrawCircle(mPalette.offNodeRing, x, y, kHandleRadius, nullptr, 1.5f);
    }
    if (n == selected)
      g.DrawCircle(mPalette.selectionRing, x, y, 10.f, nullptr, 1.2f);
    const std::string number = std::to_string(n + 1);
    g.DrawText(mNumberText.WithFGColor(on ? mPalette.numberOnNode : mPalette.numberOffNode), number.c_str(),
               IRECT(x - 6.f, y - 6.f, x + 6.f, y + 6.f));
    g.PopClip();
  }
}

// Needs mBoxedNode to be a valid node; Draw checks this before calling.
void SmootherDisplayControl::DrawReadoutBox(IGraphics& g) {
  const int b = mBoxedNode;
  const IRECT box = ReadoutBoxRect();
  g.FillRoundRect(mBoxFill, box, 6.f);
  g.DrawRoundRect(mBoxFrame, box, 6.f, nullptr, 1.f);
  const IText title = mLabelText.WithSize(11.5f).WithFGColor(mBoxTitle);
  const IText row = mLabelText.WithSize(11.5f).WithFGColor(mPalette.selectionRing);
  const IText value = row.WithAlign(EAlign::Far);
  const std::string name = "NODE " + std::to_string(b + 1);
  g.DrawText(title, name.c_str(), IRECT(box.L + 10.f, box.T + 7.f, box.R - 10.f, box.T + 20.f));
  for (int kind : {kDragBoxQ, kDragBoxDepth}) {
    const IRECT track = BoxRowRect(kind);
    // Text and bar take their height from the track, so moving a row in BoxRowRect moves its label
    // and value too.
    const float cy = track.MH();
    const bool isQ = kind == kDragBoxQ;
    const int param = NodeParam(b, isQ ? kNodeFieldQ : kNodeFieldDepth);
    const double plain = GetParamValue(param);
    g.DrawText(row, isQ ? "Q" : "DEPTH", IRECT(box.L + 10.f, cy - 7.f, box.L + 56.f, cy + 7.f));
    g.FillRoundRect(mBoxTrack, track, 2.f);
    // The bar shows the normalised value, the same scale that SetValueFromBoxRow writes, so its
    // end meets the mouse: 0.5 fills 33 of 66.
    const float fill = track.W() * static_cast<float>(ToNormalized(param, plain));
    g.FillRoundRect(mAccent, IRECT(track.L, track.T, track.L + fill, track.B), 2.f);
    const std::string text = isQ ? iplug::FormatFixed(plain, 2) : iplug::FormatFixed(plain, 0) + " %";
    g.DrawText(value, text.c_str(), IRECT(box.R - 48.f, cy - 7.f, box.R - 10.f, cy + 7.f));
  }
}

}  // namespace smoother_panel
