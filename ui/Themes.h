// The editor's colour themes: one accent colour each, the last one following the colour of the
// host track the plug-in sits on. Plain values in, plain values out.
#pragma once

#include <array>

#include "framework/graphics/IGraphicsTypes.h"

namespace elvarossine::ui {

struct ThemeEntry {
  const char* name;
  int red;
  int green;
  int blue;
};

inline constexpr int kThemeCount = 6;
// "DAW color": follows the host track; its table colour is the fallback.
inline constexpr int kThemeDawColor = 5;

// In menu order.
inline constexpr std::array<ThemeEntry, kThemeCount> kThemes{{
    {"Green", 21, 232, 121},
    {"Red", 233, 21, 90},
    {"Orange", 255, 122, 0},
    {"Blue", 0, 184, 255},
    {"Purple", 134, 0, 255},
    {"DAW color", 21, 232, 121},
}};

// Marks "no usable host track colour" (the plug-in's host-colour helpers use the same value).
inline constexpr int kNoHostTrackColor = -1;

// The accent of a theme. hostTrackColor is the host track's colour as 0xRRGGBB, or
// kNoHostTrackColor; only "DAW color" reads it, bringing its luminance into 47..200 while
// keeping its hue. An index outside the table counts as the first theme.
iplug::igraphics::IColor ThemeAccentColor(int themeIndex, int hostTrackColor, int alpha);

// A theme index as the menu and the state accept it: anything outside the table is the first.
int ValidThemeIndex(int themeIndex);

}  // namespace elvarossine::ui
