#include "plugin/OutputGuard.h"

#include <cstdlib>
#include <cstring>
#include <emmintrin.h>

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

namespace {

// Eight samples per step, tested without a branch between them (two doubles per compare on the
// baseline instruction set): |x| <= the limit, which NaN fails as well.
constexpr int kScanStep = 8;

bool StepFinite(const double* x) {
  const __m128d limit = _mm_set1_pd(kLargestFloatSample);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  __m128d ok = _mm_cmple_pd(_mm_and_pd(_mm_loadu_pd(x), magnitude), limit);
#pragma GCC unroll 4
  for (int k = 2; k < kScanStep; k += 2)
    ok = _mm_and_pd(ok, _mm_cmple_pd(_mm_and_pd(_mm_loadu_pd(x + k), magnitude), limit));
  return _mm_movemask_pd(ok) == 3;
}

} // namespace

bool AllSamplesFinite(double* const* channels, int nChannels, int nFrames) {
  if (channels == nullptr)
    return true;
  for (int c = 0; c < nChannels; ++c) {
    const double* x = channels[c];
    if (x == nullptr)
      continue;
    int i = 0;
    for (; i + kScanStep <= nFrames; i += kScanStep)
      if (!StepFinite(x + i))
        return false;
    for (; i < nFrames; ++i)
      if (!(x[i] <= kLargestFloatSample && x[i] >= -kLargestFloatSample))
        return false;
  }
  return true;
}

bool OutputGuardEnabledFor(const char* environmentValue) {
  // The comparison is case-sensitive: "OFF" or "0" leaves the guard on.
  return environmentValue == nullptr || std::strcmp(environmentValue, "off") != 0;
}

bool OutputGuardEnabledFromEnvironment() { return OutputGuardEnabledFor(std::getenv("QUISTLEDEN_OUTPUT_GUARD")); }

} // namespace elvarossine::plugin
