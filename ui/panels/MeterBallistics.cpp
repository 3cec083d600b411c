/*
 * Turns successive level readings into a bar with a limited fall rate and a peak line that
 * lingers. The caller keeps one state from MakeMeterBallistics and passes it to later updates,
 * which measure the time since the previous one and rewrite it in place.
 */
#include "ui/panels/MeterBallistics.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace quistleden::controls::limiter_panel {

namespace {
constexpr float kHoldSeconds = 1.5f;
// A long pause between updates counts as one second at most.
constexpr float kMaxStepSeconds = 1.f;
constexpr float kVisibleChangeDb = 0.01f;
}  // namespace

int64_t SteadyClockNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

MeterBallistics MakeMeterBallistics(float levelDb) { return MeterBallistics{levelDb, levelDb, 0.f, SteadyClockNs()}; }

bool UpdateMeterBallistics(MeterBallistics& b, float readingDb, float fallDbPerSecond, float floorDb) {
  return UpdateMeterBallistics(b, readingDb, fallDbPerSecond, floorDb, SteadyClockNs());
}

bool UpdateMeterBallistics(MeterBallistics& b, float readingDb, float fallDbPerSecond, float floorDb, int64_t nowNs) {
  // Subtract as integers first: a float cannot hold a nanosecond clock reading precisely. A time
  // earlier than the last one counts as 0.
  const float dt = std::clamp(static_cast<float>(nowNs - b.lastTimeNs) / 1e9f, 0.f, kMaxStepSeconds);
  b.lastTimeNs = nowNs;
  const float v = std::isfinite(readingDb) ? readingDb : floorDb;
  b.holdSeconds += dt;
  // At 20 dB per second, a bar at -10 dB falls to -12 dB in 0.1 s unless the reading or the floor
  // is higher.
  const float newShown = std::max(std::max(floorDb, b.shown - dt * fallDbPerSecond), v);
  float newPeak = b.peak;
  // Equality counts as well, so a steady level keeps restarting the hold.
  if (newShown >= b.peak) {
    newPeak = newShown;
    b.holdSeconds = 0.f;
  } else if (b.holdSeconds > kHoldSeconds) {
    // The line drops onto the bar and follows it down until the level reaches it again.
    newPeak = newShown;
  }
  const bool changed = std::abs(newShown - b.shown) > kVisibleChangeDb || std::abs(newPeak - b.peak) > kVisibleChangeDb;
  b.shown = newShown;
  b.peak = newPeak;
  return changed;
}

}  // namespace quistleden::controls::limiter_panel
