// The two-part status the WIDTH panel shows under its knob: what the width stage is doing with
// the source. The first part is drawn dim, the second bright.
#pragma once

#include <string>
#include <utility>

namespace width_panel {

// connectedOutputs: output channels of the last block; decision: the published WidthDecision,
// which counts only in AUTO;
// widthModeValue: the Width Mode parameter's value (0 AUTO, 1 STEREO, 2 MONO).
std::pair<std::string, std::string> WidthStatusText(int connectedOutputs, int decision, double widthModeValue);

}  // namespace width_panel
