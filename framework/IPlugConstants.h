#pragma once
// Small shared facts of the framework layer.

namespace iplug {

// Where a parameter change came from, as the change notifications pass it on.
enum EParamSource { kReset = 0, kHost = 1, kPresetRecall = 2, kUI = 3 };

// Interval of the main-thread idle tick.
inline constexpr int kIdleIntervalMs = 20;

// Most channels a bus of this framework carries ("1-1 1-2 2-2").
inline constexpr int kMaxBusChannels = 2;

} // namespace iplug
