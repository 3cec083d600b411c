#pragma once

// The transcendental steps of the smoother's hop, over whole arrays so that
// eight bins are computed side by side: the power spectrum in dB and the
// conversion of a log-polar spectrum (natural log magnitude, phase) to
// rectangular form. Single-precision polynomial approximations with an error of
// a few units in the last place; lanes outside their ranges (and non-finite
// values) go through the standard library instead.

#include <cstddef>

namespace elvarossine::dsp {

// out[k] = 10 * log10((im[k]^2 + re[k]^2) * norm + 1e-20).
void PowerToDb(const float* re, const float* im, float norm, float* out, std::size_t count);

// r = exp(logMag[k]); outRe[k] = r * cos(phase[k]); outIm[k] = r * sin(phase[k]).
void PolarToRect(const float* logMag, const float* phase, float* outRe, float* outIm,
                 std::size_t count);

// The single-value forms of the same approximations (for tests and tails).
float Log10Approx(float x);
float ExpApprox(float x);
void SinCosApprox(float x, float& s, float& c);

}  // namespace elvarossine::dsp
