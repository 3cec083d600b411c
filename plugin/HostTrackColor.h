#pragma once
// The host track's colour as the "DAW color" theme follows it: 0xRRGGBB, or kNoTrackColor.
// Plain values in, plain values out.

#include <cstdint>

namespace elvarossine::plugin {

inline constexpr int kNoTrackColor = -1;
// What the framework keeps while the host has given no channel colour.
inline constexpr int64_t kUnknownChannelColor = -1;

// From the channel context's 0xAARRGGBB: the colour when one is known, it is not 0 and its
// alpha is not 0.
int ChannelContextTrackColor(int64_t channelColor);

} // namespace elvarossine::plugin
