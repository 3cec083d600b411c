#pragma once
// The output guard: a block holding samples that are not finite (or beyond the largest
// single-precision value) is silenced. Enabled unless QUISTLEDEN_OUTPUT_GUARD is exactly "off".

namespace elvarossine::plugin {

inline constexpr double kLargestFloatSample = 3.4028234663852886e38;

struct OutputGuard {
  bool enabled = true;

  // Sets every sample of every given output to 0. Audio thread.
  static void Sanitize(double** outputs, int nOutputs, int nFrames);
};

// True when every |sample| <= the largest single-precision value; NaN and infinities fail;
// no channels or no frames give true. Stops at the first bad sample. Audio thread.
bool AllSamplesFinite(double* const* channels, int nChannels, int nFrames);

// Whether the guard is on for this environment value (null when the variable is unset).
bool OutputGuardEnabledFor(const char* environmentValue);
// Reads QUISTLEDEN_OUTPUT_GUARD. Main thread, at construction.
bool OutputGuardEnabledFromEnvironment();

} // namespace elvarossine::plugin
