#pragma once
// Raises an atomic maximum without a lock; the stored value never falls here. Any thread.

#include <atomic>

namespace elvarossine::plugin {

inline void RaiseAtomicMax(std::atomic<float>& target, float value) {
  float current = target.load(std::memory_order_relaxed);
  while (value > current && !target.compare_exchange_weak(current, value, std::memory_order_relaxed)) {
  }
}

} // namespace elvarossine::plugin
