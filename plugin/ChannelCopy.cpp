/*
 * Fills each output from the input of the same index, then widens the result. The order matters:
 * surplus outputs read output 0 after it is filled, so one input and two outputs give two equal
 * channels.
 */
#include "plugin/ChannelCopy.h"

#include <algorithm>

namespace elvarossine::plugin {

void CopyInputsToOutputs(double* const* inputs, int nInputs, double** outputs, int nOutputs, int nFrames) {
  if (nFrames <= 0 || nOutputs <= 0 || outputs == nullptr)
    return;
  const int count = inputs == nullptr ? 0 : std::max(0, std::min(nInputs, nOutputs));
  for (int c = 0; c < count; ++c)
    if (inputs[c] != outputs[c])
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = inputs[c][i];
  for (int c = count; c < nOutputs; ++c) {
    if (count == 0)
      std::fill(outputs[c], outputs[c] + nFrames, 0.0);
    else if (outputs[c] != outputs[0])
      std::copy(outputs[0], outputs[0] + nFrames, outputs[c]);
  }
}

} // namespace elvarossine::plugin
