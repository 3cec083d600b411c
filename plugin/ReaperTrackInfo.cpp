#include "plugin/ReaperTrackInfo.h"

#include "plugin/TrackTitle.h"

#include <array>
#include <cmath>
#include <limits>

namespace elvarossine::plugin {

namespace {

void* Track(const ReaperHost& reaper) {
  return reaper.host ? reaper.host->getReaperParent(kReaperParentTrack) : nullptr;
}

// REAPER's numbers arrive as doubles; one that is not finite or does not fit counts as 0 rather
// than being converted out of range.
int TruncatedToInt(double value) {
  if (!std::isfinite(value) || value <= static_cast<double>(std::numeric_limits<int>::min()) - 1.0 ||
      value >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
    return 0;
  return static_cast<int>(value);
}

} // namespace

std::optional<std::string> ReaperTrackTitle(const ReaperHost& reaper) {
  if (!reaper.GetSetMediaTrackInfo_String || !reaper.GetMediaTrackInfo_Value)
    return std::nullopt;
  void* track = Track(reaper);
  if (track == nullptr)
    return std::nullopt;
  std::array<char, kReaperTrackNameBytes> name{};
  if (!reaper.GetSetMediaTrackInfo_String(track, "P_NAME", name.data(), false))
    return std::nullopt;
  name.back() = '\0'; // a name that filled the whole buffer is cut, not read past its end
  const int number = TruncatedToInt(reaper.GetMediaTrackInfo_Value(track, "IP_TRACKNUMBER"));
  return TrackTitle(number, std::string(name.data()));
}

std::optional<int> ReaperTrackColor(const ReaperHost& reaper) {
  if (!reaper.GetMediaTrackInfo_Value || !reaper.ColorFromNative)
    return std::nullopt;
  void* track = Track(reaper);
  if (track == nullptr)
    return std::nullopt;
  const int native = TruncatedToInt(reaper.GetMediaTrackInfo_Value(track, "I_CUSTOMCOLOR"));
  if ((native & kReaperCustomColorFlag) == 0)
    return std::nullopt;
  int red = 0;
  int green = 0;
  int blue = 0;
  reaper.ColorFromNative(native & 0xFFFFFF, &red, &green, &blue);
  return red * 65536 + green * 256 + blue;
}

} // namespace elvarossine::plugin
