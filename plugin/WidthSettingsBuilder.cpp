/*
 * Builds the width settings from two parameters, dividing the amount by 100.
 */
#include "plugin/ElvarossineConfig.h"
#include "plugin/SettingsBuilders.h"

#include <cmath>

namespace elvarossine::plugin {

dsp::WidthSettings BuildWidthSettings(const iplug::IPluginBase& plugin) {
  dsp::WidthSettings s;
  s.mAmount = static_cast<float>(plugin.GetParam(kWidth)->Value() / 100.0);
  const double mode = std::trunc(plugin.GetParam(kWidthMode)->Value());
  // Bounded before the cast, so the enum gets only 0 to 2: 2.7 was truncated to 2, and 5 becomes
  // 2.
  s.mMode = static_cast<dsp::WidthMode>(mode < 0.0 ? 0 : mode > 2.0 ? 2 : static_cast<int>(mode));
  return s;
}

} // namespace elvarossine::plugin
