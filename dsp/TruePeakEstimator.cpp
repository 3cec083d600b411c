#include "dsp/TruePeakEstimator.h"

#include <cmath>
#include <utility>

namespace elvarossine::dsp {

namespace {

constexpr int kN = kTruePeakTaps;
constexpr double kCutoff = 0.875 * 3.14159265358979323846; // band edge at 0.4375 fs
constexpr double kDiagonalLoad = 1e-9;                     // keeps the normal equations regular

// sin(w t) / t, with its limit w at t = 0.
double BandLimitedKernel(double t) noexcept
{
  return t == 0.0 ? kCutoff : std::sin(kCutoff * t) / t;
}

void DesignPhase(double delay, float (&out)[kTruePeakTaps]) noexcept
{
  // Augmented normal equations of the least-squares fit over -w..w.
  double a[kN][kN + 1];
  for (int i = 0; i < kN; ++i)
  {
    for (int m = 0; m < kN; ++m)
      a[i][m] = i == m ? kCutoff * (1.0 + kDiagonalLoad) : BandLimitedKernel(static_cast<double>(i - m));
    a[i][kN] = BandLimitedKernel(static_cast<double>(i) - delay);
  }

  // Gaussian elimination with partial pivoting; the lowest row wins ties.
  for (int c = 0; c < kN; ++c)
  {
    int pivot = c;
    for (int r = c + 1; r < kN; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
        pivot = r;
    for (int m = 0; m <= kN; ++m)
      std::swap(a[c][m], a[pivot][m]);
    for (int r = c + 1; r < kN; ++r)
    {
      const double factor = a[r][c] / a[c][c];
      for (int m = c; m <= kN; ++m)
        a[r][m] -= factor * a[c][m];
    }
  }

  double h[kN];
  double sum = 0.0;
  for (int i = kN - 1; i >= 0; --i)
  {
    double acc = a[i][kN];
    for (int m = i + 1; m < kN; ++m)
      acc -= a[i][m] * h[m];
    h[i] = acc / a[i][i];
    sum += h[i];
  }
  for (int k = 0; k < kN; ++k)
    out[k] = static_cast<float>(h[kN - 1 - k] / sum);
}

} // namespace

void DesignTruePeakFilters(float (&filters)[kTruePeakPhases][kTruePeakTaps]) noexcept
{
  for (int j = 0; j < kTruePeakPhases; ++j)
    DesignPhase(16.0 - 0.25 * (j + 1), filters[j]);
}

} // namespace elvarossine::dsp
