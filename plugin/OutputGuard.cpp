/*
 * Scans a block for unusable samples, silences a block, and decides from the environment whether
 * guarding is wanted. The scan only reads and Sanitize only writes; neither looks at the enabled
 * flag, so the caller has to join the three.
 */
#include "plugin/OutputGuard.h"

#include <cstdlib>
#include <cstring>

namespace elvarossine::plugin {

void OutputGuard::Sanitize(double** outputs, int nOutputs, int nFrames) {
  if (outputs == nullptr || nFrames <= 0)
    return;
  // Whole channels are cleared, not just the bad samples; null channels are skipped.
  for (int c = 0; c < nOutputs; ++c)
    if (outputs[c] != nullptr)
      for (int i = 0; i < nFrames; ++i)
        outputs[c][i] = 0.0;
}

bool AllSamplesFinite(double* const* channels, int nChannels, int nFrames) {
  if (channels == nullptr)
    return true;
  for (int c = 0; c < nChannels; ++c) {
    const double* x = channels[c];
    if (x == nullptr)
      continue;
    for (int i = 0; i < nFrames; ++i) {
      // Written so that NaN fails the test as well.
      if (!(x[i] <= kLargestFloatSample && x[i] >= -kLargestFloatSample))
        return false;
    }
  }
  return true;
}

bool OutputGuardEnabledFor(const char* environmentValue) {
  // The comparison is case-sensitive: "OFF" or "0" leaves the guard on.
  return environmentValue == nullptr || std::strcmp(environmentValue, "off") != 0;
}

bool OutputGuardEnabledFromEnvironment() { return OutputGuardEnabledFor(std::getenv("QUISTLEDEN_OUTPUT_GUARD")); }

} // namespace elvarossine::plugin
