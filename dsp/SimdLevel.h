#pragma once

// The instruction set that the signal processors' hot loops run with. Chosen once, from what
// the processor offers, when a hot loop first asks; tests and benchmarks may force a lower
// set to check or measure the others on one machine. Every set computes the same bits: the
// loops do exactly the scalar operations in each lane and none uses fused multiply-add.

namespace elvarossine::dsp {

enum class SimdLevel : int { kBaseline = 1, kAvx = 2, kAvx2 = 3, kAvx512 = 4 };

// The most capable set that both this build and this processor offer.
SimdLevel SupportedSimdLevel() noexcept;

// The set in use: the supported one unless a lower one was forced.
SimdLevel ActiveSimdLevel() noexcept;

// For tests and benchmarks, never while audio is processed: runs the hot loops with the
// given set, lowered to the supported one when the machine lacks it. Returns the set now in use.
SimdLevel ForceSimdLevel(SimdLevel level) noexcept;

}  // namespace elvarossine::dsp
