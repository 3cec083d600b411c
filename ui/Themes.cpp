#include "ui/Themes.h"

#include <algorithm>

namespace elvarossine::ui {

namespace {

// The band of luminance a host colour is brought into, so that the accent reads on the dark
// panels without glaring.
constexpr float kMinLuminance = 47.f;
constexpr float kMaxLuminance = 200.f;
// Below this a colour is black for our purposes: no hue to keep.
constexpr float kBlackLuminance = 1.f;

iplug::igraphics::IColor TableColor(int index, int alpha) {
  const ThemeEntry& t = kThemes[static_cast<size_t>(index)];
  return {alpha, t.red, t.green, t.blue};
}

int ScaledComponent(int c, float m) {
  const float v = static_cast<float>(c) * m;
  return static_cast<int>(std::clamp(v, 0.f, 255.f));
}

}  // namespace

int ValidThemeIndex(int themeIndex) {
  return static_cast<unsigned>(themeIndex) < static_cast<unsigned>(kThemeCount) ? themeIndex : 0;
}

iplug::igraphics::IColor ThemeAccentColor(int themeIndex, int hostTrackColor, int alpha) {
  const int index = ValidThemeIndex(themeIndex);
  if (index != kThemeDawColor || hostTrackColor < 0)
    return TableColor(index, alpha);
  const int r = (hostTrackColor >> 16) & 0xFF;
  const int g = (hostTrackColor >> 8) & 0xFF;
  const int b = hostTrackColor & 0xFF;
  const float luminance = 0.2126f * static_cast<float>(r) + 0.7152f * static_cast<float>(g) + 0.0722f * static_cast<float>(b);
  if (luminance < kBlackLuminance)
    return TableColor(kThemeDawColor, alpha);
  float m = 1.f;
  if (luminance < kMinLuminance)
    m = kMinLuminance / luminance;
  else if (luminance > kMaxLuminance)
    m = kMaxLuminance / luminance;
  return {alpha, ScaledComponent(r, m), ScaledComponent(g, m), ScaledComponent(b, m)};
}

}  // namespace elvarossine::ui
