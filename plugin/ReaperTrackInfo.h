#pragma once
// What the idle work reads of the REAPER track that holds the plug-in: its title text and its
// custom colour. Main thread only; every function of the extension may be missing.

#include "plugin/ReaperHost.h"

#include <optional>
#include <string>

namespace elvarossine::plugin {

// REAPER's bit of a track colour that says the track has a colour of its own.
inline constexpr int kReaperCustomColorFlag = 0x01000000;
// Size of the buffer REAPER writes a track name into.
inline constexpr int kReaperTrackNameBytes = 512;

// "#3: Vocals" or "#3"; nothing when the extension, its functions or the track are missing or
// the name query fails.
std::optional<std::string> ReaperTrackTitle(const ReaperHost& reaper);

// 0xRRGGBB of the track's own colour; nothing when the track has none or it cannot be asked.
std::optional<int> ReaperTrackColor(const ReaperHost& reaper);

} // namespace elvarossine::plugin
