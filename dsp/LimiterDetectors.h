#pragma once
// The state of the limiter's level detectors, one struct each, so that a restart clears each
// detector as a whole. The detectors' steps and their time constants stay with the limiter,
// which runs them per sample; a ring's size is the limiter's, a power of two.

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace elvarossine::dsp {

inline constexpr int kLimiterRingSize = 1024;

// Sliding maximum over a window: a queue of non-increasing levels with the sample count at
// which each arrived. Reset empties the queue; the ring contents are never read outside it.
struct LimiterWindowMax {
  float values[kLimiterRingSize]{};
  std::uint32_t stamps[kLimiterRingSize]{};
  std::uint32_t head = 0;
  std::uint32_t tail = 0;
  std::uint32_t counter = 0;

  void Reset() noexcept {
    head = 0;
    tail = 0;
    counter = 0;
  }
};

// A level held for a number of samples, then released: the window maximum of the look-ahead
// path and the envelope of the path without look-ahead.
struct LimiterHeldLevel {
  float level = 0.0f;
  std::int32_t hold = 0;

  void Reset() noexcept { *this = LimiterHeldLevel{}; }
};

// A ring of the latest levels, written at pos and read some samples back.
struct LimiterLevelRing {
  float ring[kLimiterRingSize]{};
  std::uint32_t pos = 0;

  void Reset() noexcept {
    std::fill(std::begin(ring), std::end(ring), 0.0f);
    pos = 0;
  }
};

// Moving average with a count of the non-zero levels in it, so that a window of zeros reads 0.
struct LimiterMovingAverage {
  LimiterLevelRing levels{};
  double sum = 0.0;
  std::int32_t nonZero = 0;

  void Reset() noexcept {
    levels.Reset();
    sum = 0.0;
    nonZero = 0;
  }
};

// Follows the undelayed level: a held level and two cascaded attack stages.
struct LimiterSustain {
  float level = 0.0f;
  std::int32_t hold = 0;
  float stage1 = 0.0f;
  float stage2 = 0.0f;

  void Reset() noexcept { *this = LimiterSustain{}; }
};

} // namespace elvarossine::dsp
