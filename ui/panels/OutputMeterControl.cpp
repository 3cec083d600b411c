/*
 * Converts linear peaks to decibels, runs them through the meter ballistics and draws the result
 * on a vertical track. UpdateLevel advances the state and requests a redraw when the bar, the held
 * peak or the marker has changed; Draw reads that state without advancing it. YForLevel is the one
 * mapping from decibels to pixels, which keeps bar, peak line, marker and scale marks aligned.
 */
#include "ui/panels/OutputMeterControl.h"

#include <algorithm>
#include <cmath>

#include "framework/graphics/IGraphics.h"
#include "ui/panels/MeterText.h"

namespace quistleden::controls::limiter_panel {

using namespace iplug::igraphics;

namespace {
// Peaks at or below this read as the floor.
constexpr float kSilentPeak = 1e-6f;
constexpr float kDashStep = 4.f;
constexpr float kDashLength = 2.f;
constexpr float kDashOverhang = 4.f;
}  // namespace

OutputMeterControl::OutputMeterControl(const IRECT& bounds, const IRECT& trackRect, const IColor& accent,
                                       const IText& captionText, const IText& valueText, const IText& markText,
                                       std::function<float()> markerDb)
    : IControl(bounds),
      mTrackRect(trackRect),
      mAccent(accent),
      mCaptionText(captionText),
      mValueText(valueText),
      mMarkText(markText),
      mSpec{"OUT", 30.f, {0, -12, -24}, false, std::move(markerDb), {}},
      mRmsTimeNs(SteadyClockNs()),
      mBallistics(MakeMeterBallistics(kFloorDb)) {
  // The meter is display only, so the mouse passes it by.
  SetIgnoreMouse(true);
}

// On a track from y 426 with height 105 and a 30 dB range, -12 dB lies at 468. Levels above 0 dB
// or below the range stick to the track's ends.
float OutputMeterControl::YForLevel(float db) const {
  return mTrackRect.T + mTrackRect.H() * std::clamp(-db / mSpec.rangeDb, 0.f, 1.f);
}

void OutputMeterControl::UpdateLevel(float linearPeak, float meanSquare) {
  UpdateLevel(linearPeak, meanSquare, SteadyClockNs());
}

void OutputMeterControl::UpdateLevel(float linearPeak, float /*meanSquare*/, int64_t nowNs) {
  // A linear 0.5 gives about -6 dB. The threshold keeps zero and negative input away from the
  // logarithm, and NaN fails the comparison and becomes the floor.
  float db = linearPeak > kSilentPeak ? 20.f * std::log10(linearPeak) : kFloorDb;
  // Peaks between 1e-6 and 1e-3 come out at -120 to -60 dB and are raised to the floor here.
  if (!(db >= kFloorDb))
    db = kFloorDb;
  // Run this before the early return, so that the fall and the hold time advance even when nothing
  // is redrawn.
  const bool changed = UpdateMeterBallistics(mBallistics, db, kFallDbPerSecond, kFloorDb, nowNs);
  const float marker = mSpec.markerDb ? mSpec.markerDb() : 0.f;
  if (!changed && marker == mLastMarkerDb)
    return;
  mLastMarkerDb = marker;
  // False requests a redraw without sending a parameter value.
  SetDirty(false);
}

void OutputMeterControl::Draw(IGraphics& g) {
  const IRECT& t = mTrackRect;
  const float cx = t.MW();
  g.FillRect(mTrackColor, t, &mBlend);
  // The ballistics reach down to -60 dB but the scale ends at -30 dB, so quieter levels draw no
  // bar although the printed value still shows them.
  if (mBallistics.shown > -mSpec.rangeDb)
    g.FillRect(IColor(kBarAlpha, mAccent.R, mAccent.G, mAccent.B), IRECT(t.L, YForLevel(mBallistics.shown), t.R, t.B),
               &mBlend);
  if (mBallistics.peak > -mSpec.rangeDb) {
    const float y = YForLevel(mBallistics.peak);
    g.FillRect(mPeakColor, IRECT(t.L, y - 0.5f, t.R, y + 0.5f), &mBlend);
  }
  if (mSpec.markerDb) {
    const float y = YForLevel(mSpec.markerDb());
    // Dashes of 2 repeat every 4 and reach 4 past both track edges; std::min trims one that would
    // run further.
    for (float x = t.L - kDashOverhang; x < t.R + kDashOverhang; x += kDashStep)
      g.DrawLine(mMarkerColor, x, y, std::min(x + kDashLength, t.R + kDashOverhang), y, &mBlend, 1.f);
  }
  for (int mark : mSpec.marksDb) {
    const float y = YForLevel(static_cast<float>(mark));
    g.DrawText(mMarkText, ScaleMarkText(mark).c_str(), IRECT(t.L - 30.f, y - 6.f, t.L - 6.f, y + 6.f), &mBlend);
  }
  g.DrawText(mCaptionText, mSpec.label.c_str(), IRECT(cx - 20.f, t.B + 4.f, cx + 20.f, t.B + 16.f), &mBlend);
  // The number is the held peak, not the falling bar, so it stays still long enough to read.
  g.DrawText(mValueText, OutputValueText(mBallistics.peak).c_str(), IRECT(cx - 22.f, t.B + 17.f, cx + 22.f, t.B + 29.f),
             &mBlend);
}

}  // namespace quistleden::controls::limiter_panel
