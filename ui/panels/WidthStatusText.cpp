#include "ui/panels/WidthStatusText.h"

#include "dsp/WidthSettings.h"

namespace width_panel {

std::pair<std::string, std::string> WidthStatusText(int connectedOutputs, int decision, double widthModeValue) {
  using namespace elvarossine::dsp;
  if (connectedOutputs < 2)
    return {"mono track:", "inert"};
  // A chosen mode is shown at once: the audio side's decision matters only while AUTO listens,
  // and none is published before the first block (a session just reopened).
  const int mode = static_cast<int>(widthModeValue);
  if (mode == kWidthModeMono)
    return {"from mono", ""};
  if (mode != kWidthModeAuto)
    return {"narrow or wide", ""};
  if (decision == kWidthDecisionMono)
    return {"chose", "MONO"};
  if (decision == kWidthDecisionStereo)
    return {"chose", "STEREO"};
  return {"listening", ""};
}

}  // namespace width_panel
