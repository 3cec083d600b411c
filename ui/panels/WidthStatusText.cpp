/*
 * Picks the status pair by precedence: too few outputs, then a manual mode, then the published
 * decision; any other decision reads as still listening.
 */
#include "ui/panels/WidthStatusText.h"

#include "dsp/WidthSettings.h"

namespace width_panel {

std::pair<std::string, std::string> WidthStatusText(int connectedOutputs, int decision, double widthModeValue) {
  using namespace elvarossine::dsp;
  if (connectedOutputs < 2)
    return {"mono track:", "inert"};
  // The cast truncates, so 0.9 still counts as AUTO.
  if (static_cast<int>(widthModeValue) != 0)
    return {decision == kWidthDecisionMono ? "from mono" : "narrow or wide", ""};
  if (decision == kWidthDecisionMono)
    return {"chose", "MONO"};
  if (decision == kWidthDecisionStereo)
    return {"chose", "STEREO"};
  return {"listening", ""};
}

}  // namespace width_panel
