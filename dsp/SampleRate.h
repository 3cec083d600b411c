#pragma once

#include <cmath>

namespace elvarossine::dsp {

// The rate every processor falls back to when the host hands over something unusable.
inline constexpr double kDefaultSampleRate = 48000.0;

// A rate is usable when it is a finite number above 0; anything else (0, negative, NaN,
// infinity) becomes the default, so no non-finite rate ever reaches a coefficient.
inline double UsableSampleRate(double sampleRate) noexcept
{
  return (std::isfinite(sampleRate) && sampleRate > 0.0) ? sampleRate : kDefaultSampleRate;
}

} // namespace elvarossine::dsp
