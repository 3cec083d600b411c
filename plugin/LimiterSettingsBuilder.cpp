/*
 * Reads four limiter parameters at the moment of the call into one settings record; Limiter Active
 * and Limiter Link are not part of it.
 */
#include "plugin/ElvarossineConfig.h"
#include "plugin/SettingsBuilders.h"

namespace elvarossine::plugin {

dsp::LimiterSettings BuildLimiterSettings(const iplug::IPluginBase& plugin) {
  dsp::LimiterSettings s;
  s.mThresholdDb = static_cast<float>(plugin.GetParam(kLimiterThreshold)->Value());
  s.mCeilingDb = static_cast<float>(plugin.GetParam(kLimiterCeiling)->Value());
  // Parameter values are doubles, so a switch counts as on from 0.5.
  s.mHiQuality = plugin.GetParam(kLimiterHiQuality)->Value() >= 0.5;
  s.mTruePeak = plugin.GetParam(kLimiterTruePeak)->Value() >= 0.5;
  return s;
}

} // namespace elvarossine::plugin
