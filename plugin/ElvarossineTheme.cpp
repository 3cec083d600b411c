// The plug-in side of the colour themes: which theme is chosen and what the host says the
// track's colour is. Main thread only.
#include "plugin/Elvarossine.h"

#include "plugin/HostTrackColor.h"
#include "plugin/ReaperTrackInfo.h"
#include "ui/Themes.h"

iplug::igraphics::IColor Elvarossine::GetAccentColor(int alpha) const {
  const int theme = mThemeIndex.load(std::memory_order_relaxed);
  int hostColor = elvarossine::ui::kNoHostTrackColor;
  if (theme == elvarossine::ui::kThemeDawColor) {
    // REAPER's own track colour first; a track without one falls back to the channel context.
    hostColor = elvarossine::plugin::ReaperTrackColor(mReaperHost)
                    .value_or(elvarossine::plugin::ChannelContextTrackColor(GetChannelColor()));
  }
  return elvarossine::ui::ThemeAccentColor(theme, hostColor, alpha);
}

void Elvarossine::SetThemeIndex(int index) {
  const int theme = elvarossine::ui::ValidThemeIndex(index);
  if (mThemeIndex.exchange(theme, std::memory_order_relaxed) != theme)
    mRethemeRequested.store(true, std::memory_order_relaxed);
}
