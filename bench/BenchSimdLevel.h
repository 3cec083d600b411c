#pragma once
// The benchmarks' choice of instruction set: ELVAROSSINE_BENCH_SIMD=1 (SSE2), 2 (AVX),
// 3 (AVX2) or 4 (AVX-512) forces that set (or the best one below it that the machine has);
// unset, the DSP runs with what it chose itself. Returns the set's name for the label.

#include "dsp/SimdLevel.h"

#include <cstdlib>

namespace elvarossine::bench {

inline const char* ApplyBenchSimdLevel() {
  using elvarossine::dsp::SimdLevel;
  if (const char* forced = std::getenv("ELVAROSSINE_BENCH_SIMD"); forced != nullptr && *forced != '\0')
    elvarossine::dsp::ForceSimdLevel(static_cast<SimdLevel>(std::atoi(forced)));
  switch (elvarossine::dsp::ActiveSimdLevel()) {
  case SimdLevel::kAvx512:
    return "avx512f";
  case SimdLevel::kAvx2:
    return "avx2";
  case SimdLevel::kAvx:
    return "avx";
  default:
    return "sse2";
  }
}

} // namespace elvarossine::bench
