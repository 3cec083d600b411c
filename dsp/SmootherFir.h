#pragma once

// The smoother's 512-tap FIR over a run of consecutive output samples.
// out[j] = sum over m = 0 ... 511 of window[j + m] * kernel[m], each sum in one
// float starting from 0 in ascending m. Consecutive outputs are independent sums,
// so they are computed side by side in vector lanes; each lane performs exactly
// the scalar sequence of multiplies and adds, so the result does not depend on
// the instruction set. window must be readable up to window[count + 511 + 15]
// (the tail of a run is computed in a full vector).

#include <cstddef>

namespace elvarossine::dsp {

inline constexpr std::size_t kFirTaps = 512;
inline constexpr std::size_t kFirOverread = 16;

void FirRun(const float* window, const float* kernel, float* out, std::size_t count);

// Two kernels over the same window in one pass (the crossfade).
void FirRunPair(const float* window, const float* kernelA, const float* kernelB, float* outA,
                float* outB, std::size_t count);

// The same sums on the baseline instruction set, whatever the machine offers
// (the reference that the dispatched versions must match bit for bit).
void FirRunBaseline(const float* window, const float* kernel, float* out, std::size_t count);
void FirRunPairBaseline(const float* window, const float* kernelA, const float* kernelB,
                        float* outA, float* outB, std::size_t count);

}  // namespace elvarossine::dsp
