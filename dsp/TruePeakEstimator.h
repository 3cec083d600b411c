#pragma once

#include <cmath>

#include "dsp/TruePeakHistory.h"

namespace elvarossine::dsp {

inline constexpr int kTruePeakPhases = 3;
inline constexpr int kTruePeakTaps = PeakHistory::kLength;

// Three 32-tap fractional-delay filters, phase j delaying by 16 - 0.25 (j + 1) samples:
// least-squares fits of a band-limited ideal delay, normalised to unit sum and stored
// reversed so that they apply directly to a history window in time order. They do not
// depend on the sample rate.
void DesignTruePeakFilters(float (&filters)[kTruePeakPhases][kTruePeakTaps]) noexcept;

namespace detail {

// Eight independent partial sums, so the compiler can keep them in vector lanes without
// reordering any single sum.
inline float DotWindow(const float* coefficients, const float* window) noexcept
{
  float acc[8] = {};
  for (int k = 0; k < kTruePeakTaps; k += 8)
    for (int l = 0; l < 8; ++l)
      acc[l] += coefficients[k + l] * window[k + l];
  return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
}

inline float PeakAround(float before, float point, float after, float peak) noexcept
{
  peak = std::fmax(peak, std::fabs(point));
  const bool maximum = point > 0.0f && point >= before && point >= after;
  const bool minimum = point < 0.0f && point <= before && point <= after;
  if (maximum || minimum)
  {
    const float d = before - 2.0f * point + after;
    if (d != 0.0f)
    {
      const float spread = before - after;
      peak = std::fmax(peak, std::fabs(point - spread * spread / (8.0f * d)));
    }
  }
  return peak;
}

} // namespace detail

// The largest estimated magnitude of the continuous signal over the given channels, for
// the span between the samples 16 and 15 places before the newest one. Each channel's
// state is the last interpolated point of its previous estimate, so that successive calls
// examine every quarter-sample point exactly once. Returns 0 for no channel.
inline float EstimateTruePeak(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                              const PeakHistory* histories, int count, float* states) noexcept
{
  float peak = 0.0f;
  for (int c = 0; c < count; ++c)
  {
    const float* w = histories[c].Window();
    const float y0 = detail::DotWindow(filters[0], w);
    const float y1 = detail::DotWindow(filters[1], w);
    const float y2 = detail::DotWindow(filters[2], w);
    const float previous = states[c];
    const float current = w[15];
    const float following = w[16];
    states[c] = y2;
    // Six points a quarter of a sample apart; the four inner ones are examined.
    peak = detail::PeakAround(previous, current, y0, peak);
    peak = detail::PeakAround(current, y0, y1, peak);
    peak = detail::PeakAround(y0, y1, y2, peak);
    peak = detail::PeakAround(y1, y2, following, peak);
  }
  return peak;
}

} // namespace elvarossine::dsp
