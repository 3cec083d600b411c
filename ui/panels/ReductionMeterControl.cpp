/*
 * Draws gain reduction as a bar that grows downwards from the top of a track, with a peak line
 * across it and two texts below. Draw reads the shown and peak values from the ballistics and
 * changes neither, so whoever holds the Ballistics() reference has to move them. Bar and line go
 * through the same clamped scale and therefore agree at equal values.
 */
#include "ui/panels/ReductionMeterControl.h"

#include <algorithm>

#include "framework/graphics/IGraphics.h"
#include "ui/panels/MeterText.h"

namespace quistleden::controls::limiter_panel {

using namespace iplug::igraphics;

namespace {
// Below this share of the track the peak line would sit on the top edge: not drawn.
constexpr float kMinPeakFraction = 0.002f;
// 6 dB gives 0.5, 12 dB or more gives 1, and a negative reduction gives 0.
float Fraction(float db) { return std::clamp(db / ReductionMeterControl::kScaleDb, 0.f, 1.f); }
}  // namespace

ReductionMeterControl::ReductionMeterControl(const IRECT& bounds, const IRECT& trackRect, const IText& captionText,
                                             const IText& valueText, const char* caption, const IColor& trackColor,
                                             const IColor& barColor, const IColor& peakColor)
    : IControl(bounds),
      mTrackRect(trackRect),
      mCaptionText(captionText),
      mValueText(valueText),
      mCaption(caption ? caption : ""),
      mBallistics(MakeMeterBallistics(0.f)),
      mTrackColor(trackColor),
      mBarColor(barColor),
      mPeakColor(peakColor) {
  SetIgnoreMouse(true);
}

// On a track with top 100 and height 120, 3 dB lands at 100 + 120 * 0.25 = 130.
float ReductionMeterControl::YForReduction(float db) const { return mTrackRect.T + mTrackRect.H() * Fraction(db); }

void ReductionMeterControl::Draw(IGraphics& g) {
  const IRECT& t = mTrackRect;
  const float cx = t.MW();
  g.FillRect(mTrackColor, t, &mBlend);
  if (Fraction(mBallistics.shown) > 0.f)
    g.FillRect(mBarColor, IRECT(t.L, t.T, t.R, YForReduction(mBallistics.shown)), &mBlend);
  // The limit of 0.002 corresponds to 0.024 dB on the 12 dB scale.
  if (Fraction(mBallistics.peak) > kMinPeakFraction) {
    const float y = YForReduction(mBallistics.peak);
    g.FillRect(mPeakColor, IRECT(t.L - 2.f, y - 1.f, t.R + 2.f, y + 1.f), &mBlend);
  }
  // Both texts hang from the track's bottom edge, the lower one ending 29 units beneath it, so the
  // bounds need that much room below the track.
  g.DrawText(mCaptionText, mCaption.c_str(), IRECT(cx - 20.f, t.B + 4.f, cx + 20.f, t.B + 16.f), &mBlend);
  g.DrawText(mValueText, ReductionValueText(mBallistics.peak).c_str(), IRECT(cx - 20.f, t.B + 17.f, cx + 20.f, t.B + 29.f),
             &mBlend);
}

}  // namespace quistleden::controls::limiter_panel
