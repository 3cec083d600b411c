#pragma once
// The limiter's level detectors: the state of each in one struct, so that a restart clears
// each detector as a whole, with its per-sample step beside it. The time constants stay with
// the limiter, which passes them in; both of its processing paths run these same steps, so a
// level takes the same operations in the same order whichever path computes it. A ring's size
// is the limiter's, a power of two.

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace elvarossine::dsp {

inline constexpr int kLimiterRingSize = 1024;
inline constexpr std::uint32_t kLimiterRingMask = kLimiterRingSize - 1;
// A released level below this is 0 dB of reduction.
inline constexpr float kLimiterReleaseFloorDb = 0.00001f;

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

  // Enters one level; returns the largest of the last `window` levels.
  float Step(float level, std::uint32_t window) noexcept {
    Enter(level);
    while (counter - stamps[head & kLimiterRingMask] >= window)
      ++head;
    ++counter;
    return values[head & kLimiterRingMask];
  }

  // The queue as `window` steps over these levels (oldest first) leave it, the last of them
  // entered at counter - 1: for a window maximum computed elsewhere, when the steps go on
  // from here. Levels are never negative, so levels from before a restart, read as zeros,
  // never stay in the queue.
  void Rebuild(const float* levelRing, std::uint32_t newestPos, std::uint32_t window) noexcept {
    const std::uint32_t newestStamp = counter - 1;
    head = 0;
    tail = 0;
    for (std::uint32_t k = window; k-- > 0;) {
      counter = newestStamp - k;
      Enter(levelRing[(newestPos - k) & kLimiterRingMask]);
    }
    counter = newestStamp + 1;
  }

private:
  // A new level displaces older ones that are not larger.
  void Enter(float level) noexcept {
    while (tail != head && level >= values[(tail - 1) & kLimiterRingMask])
      --tail;
    values[tail & kLimiterRingMask] = level;
    stamps[tail & kLimiterRingMask] = counter;
    ++tail;
  }
};

// A level held for a number of samples, then released: the window maximum of the look-ahead
// path and the envelope of the path without look-ahead.
struct LimiterHeldLevel {
  float level = 0.0f;
  std::int32_t hold = 0;

  void Reset() noexcept { *this = LimiterHeldLevel{}; }

  // An instant attack to x, a hold of holdSamples, then a one-pole release towards x.
  float Follow(float x, std::int32_t holdSamples, float release) noexcept {
    if (x >= level) {
      level = x;
      hold = holdSamples;
      return x;
    }
    if (hold > 0) {
      --hold;
      return level;
    }
    level = (level - x) * release + x;
    if (level < kLimiterReleaseFloorDb)
      level = 0.0f;
    return level;
  }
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

  // Enters v; returns the average of the last `length` values (scale = 1 / length).
  float Step(float v, std::uint32_t length, double scale) noexcept {
    const float old = levels.ring[(levels.pos - length) & kLimiterRingMask];
    sum += static_cast<double>(v) - static_cast<double>(old);
    nonZero += static_cast<std::int32_t>(v != 0.0f) - static_cast<std::int32_t>(old != 0.0f);
    levels.ring[levels.pos & kLimiterRingMask] = v;
    ++levels.pos;
    // A window of zeros must read exactly 0, not the residue of the running sum.
    if (nonZero == 0)
      sum = 0.0;
    return static_cast<float>(std::max(sum * scale, 0.0));
  }
};

// Follows the undelayed level: a held level and two cascaded attack stages.
struct LimiterSustain {
  static constexpr float kOffsetDb = 2.0f;
  static constexpr float kReleaseKneeDb = 2.0f;

  float level = 0.0f;
  std::int32_t hold = 0;
  float stage1 = 0.0f;
  float stage2 = 0.0f;

  void Reset() noexcept { *this = LimiterSustain{}; }

  // Holds the level for holdSamples, takes the offset off, rises through the two stages and
  // falls by up to releaseStep dB per sample, slower as the reduction shrinks.
  float Step(float x, std::int32_t holdSamples, float attackCoef, float releaseStep) noexcept {
    float held;
    if (x >= level) {
      level = x;
      hold = holdSamples;
      held = x;
    } else if (hold > 0) {
      --hold;
      held = level;
    } else {
      level = x;
      held = x;
    }

    const float target = std::max(held - kOffsetDb, 0.0f);
    if (target > stage2) {
      stage1 += (target - stage1) * attackCoef;
      stage2 += (std::max(stage1, stage2) - stage2) * attackCoef;
    } else if (stage2 > 0.0f) {
      // The knee slows the release as the reduction shrinks.
      stage2 -= stage2 * releaseStep / (kReleaseKneeDb + stage2);
      if (stage2 < std::max(kLimiterReleaseFloorDb, target))
        stage2 = target;
      stage1 = std::min(stage1, stage2);
    }
    return stage2;
  }
};

} // namespace elvarossine::dsp
