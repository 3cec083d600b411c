#pragma once
// The editor title's text for the host track that holds the plug-in. Plain values in, text out.

#include <string>

namespace elvarossine::plugin {

// "#3: Vocals" for track 3 named Vocals; "#3" for an unnamed one.
std::string TrackTitle(long long trackNumber, const std::string& trackName);

} // namespace elvarossine::plugin
