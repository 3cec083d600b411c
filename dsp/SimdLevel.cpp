#include "dsp/SimdLevel.h"

#include <algorithm>
#include <atomic>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

// 0 until the first question; a relaxed word, since every thread that races to fill it
// writes the same value.
std::atomic<int> gActiveLevel{0};

}  // namespace

SimdLevel SupportedSimdLevel() noexcept {
#if ELV_SIMD_MULTIVERSION
  // Reads the processor model that the runtime fills in at load; the init call only
  // matters should this run before that.
  __builtin_cpu_init();
  int level = 1;
  if (__builtin_cpu_supports("avx")) {
    level = 2;
  }
  if (level == 2 && __builtin_cpu_supports("avx2")) {
    level = 3;
  }
  if (level == 3 && __builtin_cpu_supports("avx512f")) {
    level = 4;
  }
  return static_cast<SimdLevel>(std::min(level, ELV_SIMD_MAX_LEVEL));
#else
  return SimdLevel::kBaseline;
#endif
}

SimdLevel ActiveSimdLevel() noexcept {
  int level = gActiveLevel.load(std::memory_order_relaxed);
  if (level == 0) {
    level = static_cast<int>(SupportedSimdLevel());
    gActiveLevel.store(level, std::memory_order_relaxed);
  }
  return static_cast<SimdLevel>(level);
}

SimdLevel ForceSimdLevel(SimdLevel level) noexcept {
  const int chosen = std::clamp(static_cast<int>(level), 1, static_cast<int>(SupportedSimdLevel()));
  gActiveLevel.store(chosen, std::memory_order_relaxed);
  return static_cast<SimdLevel>(chosen);
}

}  // namespace elvarossine::dsp
