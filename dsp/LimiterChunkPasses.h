#pragma once
// The limiter's per-chunk passes whose frames are independent of one another, run over a
// whole chunk as vectors: the sliding maxima of the look-ahead levels and the output stage
// (gain, ramp, clip, conversion, peak). Each frame takes exactly the operations that the
// frame-by-frame path gives it, so the bits are the same on every instruction set.

#include <cfloat>
#include <cmath>

namespace elvarossine::dsp {

// A sample that is not a finite float (NaN, infinite, beyond the float range) enters as 0.
inline float ToFiniteFloat(double sample) noexcept {
  return std::fabs(sample) <= static_cast<double>(FLT_MAX) ? static_cast<float>(sample) : 0.0f;
}

// out[j] = the largest of line[j .. j + window - 1] for j < count. The line holds
// count + window - 1 levels, none negative, none NaN, and room for 16 more floats after
// them; its contents are overwritten.
void SlidingMaxima(float* line, int count, int window, float* out) noexcept;

// out[j] = ToFiniteFloat(in[j]) for j < count.
void ToFiniteFloats(const double* in, int count, float* out) noexcept;

// The output of one channel for `count` frames: y = delayed[j] x gains[j] x ramp, clipped
// to +-clipLevel from frame `firstClipped` on (the frames before are warm-up frames), is
// written to out[j] and to yLine[j]; dry[j], when dry is not null, gets delayed[j] x ramp.
// Returns the largest |y|.
float LimiterOutputPass(const float* delayed, const float* gains, int count, int firstClipped, float ramp,
                        float clipLevel, double* out, double* dry, float* yLine) noexcept;

} // namespace elvarossine::dsp
