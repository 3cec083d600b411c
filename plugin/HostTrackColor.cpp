#include "plugin/HostTrackColor.h"

namespace elvarossine::plugin {

int ChannelContextTrackColor(int64_t channelColor) {
  // The host's colour is a 32-bit word; "unknown" is the framework's own marker, not opaque white.
  if (channelColor == kUnknownChannelColor)
    return kNoTrackColor;
  const auto argb = static_cast<uint32_t>(channelColor);
  if (argb == 0 || (argb >> 24) == 0)
    return kNoTrackColor;
  return static_cast<int>(argb & 0xFFFFFFu);
}

} // namespace elvarossine::plugin
