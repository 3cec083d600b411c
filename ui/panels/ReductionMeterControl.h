// The limiter's gain-reduction meter: a narrow bar hanging from the top on a 12 dB scale, a held
// peak line, the caption "GR" and the held value. The idle work feeds its ballistics.
#pragma once

#include <string>

#include "framework/graphics/IControl.h"
#include "ui/panels/MeterBallistics.h"

namespace quistleden::controls::limiter_panel {

class ReductionMeterControl : public iplug::igraphics::IControl {
 public:
  static constexpr float kScaleDb = 12.f;
  // Falls at this rate onto 0 dB of reduction.
  static constexpr float kFallDbPerSecond = 30.f;

  ReductionMeterControl(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IRECT& trackRect,
                        const iplug::igraphics::IText& captionText, const iplug::igraphics::IText& valueText,
                        const char* caption, const iplug::igraphics::IColor& trackColor,
                        const iplug::igraphics::IColor& barColor, const iplug::igraphics::IColor& peakColor);

  void Draw(iplug::igraphics::IGraphics& g) override;
  bool ShowsLiveReading() const override { return true; }

  MeterBallistics& Ballistics() { return mBallistics; }
  const iplug::igraphics::IRECT& TrackRect() const { return mTrackRect; }
  // y of a reduction on the track: 0 dB at the top, 12 dB at the bottom.
  float YForReduction(float db) const;

 private:
  iplug::igraphics::IRECT mTrackRect;
  iplug::igraphics::IText mCaptionText;
  iplug::igraphics::IText mValueText;
  std::string mCaption;
  // A fixed band of the scale; this editor never draws it.
  float mBandLowDb = 0.f;
  float mBandHighDb = 0.f;
  iplug::igraphics::IColor mBandColor{0, 0, 0, 0};
  MeterBallistics mBallistics;
  iplug::igraphics::IColor mTrackColor;
  iplug::igraphics::IColor mBarColor;
  iplug::igraphics::IColor mPeakColor;
};

}  // namespace quistleden::controls::limiter_panel
