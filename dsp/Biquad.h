#pragma once

namespace elvarossine::dsp {

// One second-order section in transposed direct form II. The coefficients are already
// divided by a0; z1 and z2 are the two state values.
struct Biquad
{
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
  double z1 = 0.0;
  double z2 = 0.0;

  double Process(double x) noexcept
  {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

  void ClearState() noexcept
  {
    z1 = 0.0;
    z2 = 0.0;
  }
};

} // namespace elvarossine::dsp
