// What a level meter shows: the bar jumps up at once and falls at a fixed rate, and a peak line
// holds for 1.5 s before it drops onto the bar.
#pragma once

#include <cstdint>

namespace quistleden::controls::limiter_panel {

struct MeterBallistics {
  float shown = 0.f;        // dB the bar shows
  float peak = 0.f;         // held peak, dB
  float holdSeconds = 0.f;  // since the peak was last set by a rising level
  int64_t lastTimeNs = 0;   // steady clock
};

// Nanoseconds of the steady (monotonic) clock.
int64_t SteadyClockNs();

// A meter state starting at the given level, now.
MeterBallistics MakeMeterBallistics(float levelDb);

// Takes a reading (dB; not finite counts as the floor); true when the bar or the peak moved
// visibly (more than 0.01 dB).
bool UpdateMeterBallistics(MeterBallistics& b, float readingDb, float fallDbPerSecond, float floorDb);
// The same at a given steady-clock time.
bool UpdateMeterBallistics(MeterBallistics& b, float readingDb, float fallDbPerSecond, float floorDb, int64_t nowNs);

}  // namespace quistleden::controls::limiter_panel
