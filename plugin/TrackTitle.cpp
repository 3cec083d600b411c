/*
 * Builds the title from a track number and, if not empty, the track's name.
 */
#include "plugin/TrackTitle.h"

#include <charconv>

namespace elvarossine::plugin {

std::string TrackTitle(long long trackNumber, const std::string& trackName) {
  // Fits any 64-bit number: at most 19 digits and a sign.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof(digits), trackNumber).ptr;
  std::string title = "#";
  title.append(digits, end);
  if (!trackName.empty())
    title += ": " + trackName;
  return title;
}

} // namespace elvarossine::plugin
