#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace elvarossine::dsp {

// Nearest integer with halves away from zero, like lround, but defined for every input:
// a value that is not a number gives 0 and values beyond the int32 range saturate, so a
// wild sample rate can never turn into undefined behaviour in a length computation.
inline std::int32_t RoundToInt32(double x) noexcept
{
  if (std::isnan(x))
    return 0;
  if (x >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (x <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::lround(x));
}

} // namespace elvarossine::dsp
