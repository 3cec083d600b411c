#pragma once
// The host track's colour as the "DAW color" theme follows it: 0xRRGGBB, or kNoTrackColor.
// Plain values in, plain values out.

#include <cstdint>

#include "ui/Themes.h"

namespace elvarossine::plugin {

// No known colour: the value the theme table takes as "none".
inline constexpr int kNoTrackColor = elvarossine::ui::kNoHostTrackColor;
// What the framework keeps while the host has given no channel colour.
inline constexpr int64_t kUnknownChannelColor = -1;

// From the channel context's 0xAARRGGBB: the colour when one is known, it is not 0 and its
// alpha is not 0.
int ChannelContextTrackColor(int64_t channelColor);

} // namespace elvarossine::plugin
