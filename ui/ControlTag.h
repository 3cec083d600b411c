#pragma once
// How code outside the layout finds the layout's controls: the tags given to AttachControl (every
// other control has none) and the groups of the stage shades.

namespace elvarossine::ui {

enum ControlTag {
  kTagTitle = 0,
  kTagStatus = 1,
  kTagReductionMeter = 2,
  kTagOutputMeter = 3,
  kTagHiQualityPill = 4,
  kTagHeldByTruePeak = 5,
};

// The shades drawn over a stage while it is off, and over everything while bypassed.
inline constexpr const char* kSmootherShadeGroup = "smoother-shade";
inline constexpr const char* kBypassShadeGroup = "bypass-shade";
inline constexpr const char* kWidthShadeGroup = "width-shade";
inline constexpr const char* kLimiterShadeGroup = "limiter-shade";

} // namespace elvarossine::ui
