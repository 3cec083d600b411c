/*
 * Copies the current smoother parameters into a new settings record, dividing depth and detail
 * values by 100 and taking times, frequencies, thresholds and Q unscaled.
 */
#include "plugin/ElvarossineConfig.h"
#include "plugin/SettingsBuilders.h"

namespace elvarossine::plugin {

dsp::SmootherSettings BuildSmootherSettings(const iplug::IPluginBase& plugin) {
  auto value = [&](int idx) { return plugin.GetParam(idx)->Value(); };
  dsp::SmootherSettings s;
  s.depth = static_cast<float>(value(kSmootherDepth) / 100.0);
  s.detail = static_cast<float>(value(kSmootherDetail) / 100.0);
  s.attackMs = static_cast<float>(value(kSmootherAttack));
  s.releaseMs = static_cast<float>(value(kSmootherRelease));
  for (int k = 0; k < kNumNodes; ++k) {
    auto& node = s.nodes[k];
    node.freqHz = static_cast<float>(value(NodeFreqParam(k)));
    node.thresholdDb = static_cast<float>(value(NodeThresholdParam(k)));
    node.q = static_cast<float>(value(NodeQParam(k)));
    // The switch arrives as a double, so 0.5 is the border: 0.49 is off, 0.5 is on.
    node.on = value(NodeOnParam(k)) >= 0.5;
    node.depth = static_cast<float>(value(NodeDepthParam(k)) / 100.0);
  }
  return s;
}

} // namespace elvarossine::plugin
