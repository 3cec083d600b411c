// The limiter's output meter: the peak level rising from the bottom on a 30 dB scale, a held
// peak line, a dashed marker at the current ceiling, scale marks, the caption and the held value.
#pragma once

#include <functional>

#include "framework/graphics/IControl.h"
#include "ui/panels/MeterBallistics.h"
#include "ui/panels/MeterSpec.h"

namespace quistleden::controls::limiter_panel {

class OutputMeterControl : public iplug::igraphics::IControl {
 public:
  static constexpr float kFloorDb = -60.f;
  static constexpr float kFallDbPerSecond = 20.f;
  // Alpha of the accent-coloured bar (255 x 0.9).
  static constexpr int kBarAlpha = 229;

  OutputMeterControl(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IRECT& trackRect,
                     const iplug::igraphics::IColor& accent, const iplug::igraphics::IText& captionText,
                     const iplug::igraphics::IText& valueText, const iplug::igraphics::IText& markText,
                     std::function<float()> markerDb);

  // A linear output peak (and a mean-square reading, -1 for none, which only an RMS bar would use);
  // marks the meter dirty only when something visible changed.
  void UpdateLevel(float linearPeak, float meanSquare);
  // The same at a given steady-clock time.
  void UpdateLevel(float linearPeak, float meanSquare, int64_t nowNs);
  void Draw(iplug::igraphics::IGraphics& g) override;
  bool ShowsLiveReading() const override { return true; }

  MeterBallistics& Ballistics() { return mBallistics; }
  const iplug::igraphics::IRECT& TrackRect() const { return mTrackRect; }
  // y of a level on the track: 0 dB at the top, -rangeDb at the bottom.
  float YForLevel(float db) const;

 private:
  iplug::igraphics::IRECT mTrackRect;
  iplug::igraphics::IColor mAccent;
  iplug::igraphics::IText mCaptionText;
  iplug::igraphics::IText mValueText;
  iplug::igraphics::IText mMarkText;
  MeterSpec mSpec;
  float mLastMarkerDb = 0.f;
  // Kept for the range band and RMS bar, which this editor does not show.
  float mLastBandLow = 0.f;
  float mLastBandHigh = 0.f;
  bool mLastBandValid = false;
  float mRmsDb = kFloorDb;
  int64_t mRmsTimeNs = 0;
  MeterBallistics mBallistics;
  iplug::igraphics::IColor mTrackColor{18, 250, 250, 250};
  iplug::igraphics::IColor mPeakColor{255, 250, 250, 250};
  iplug::igraphics::IColor mMarkerColor{255, 255, 157, 46};
};

}  // namespace quistleden::controls::limiter_panel
