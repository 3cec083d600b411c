// The triangle smoothing across bins. Each run of equal half width w is smoothed in
// groups of eight neighbouring bins, side by side, each lane with the scalar sum's
// operations in the scalar order; only the bins whose sums reach past an end of the
// grid go through the clamped scalar sum.

#include "dsp/BinSmoothing.h"

#include <algorithm>
#include <cstdlib>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

constexpr long kLastBin = static_cast<long>(kSmoothingBins) - 1;

float SmoothBin(const float* a, long k, long w) {
  float sum = 0.0f;
  for (long j = -w; j <= w; ++j) {
    const long at = std::clamp(k + j, 0L, kLastBin);
    sum += static_cast<float>(w + 1 - std::labs(j)) * a[at];
  }
  return sum / static_cast<float>((w + 1) * (w + 1));
}

void SmoothBinsClamped(const float* a, long begin, long end, long w, float* out) {
  for (long k = begin; k < end; ++k) {
    out[k] = SmoothBin(a, k, w);
  }
}

// Eight neighbouring bins from k on with half width W, no clamping needed.
template <long W>
inline __attribute__((always_inline)) void SmoothEight(const float* a, long k, float* out) {
  using V = Lanes<8>::Vec;
  V sum = {};
#pragma GCC unroll 9
  for (long j = -W; j <= W; ++j) {
    sum += static_cast<float>(W + 1 - (j < 0 ? -j : j)) * LoadLanes<8>(a + k + j);
  }
  StoreLanes<8>(out + k, sum / static_cast<float>((W + 1) * (W + 1)));
}

// Bins begin ... end - 1, all of half width W. The bins whose sums stay inside the grid
// are smoothed eight at a time, two groups per step so that their chains of additions
// overlap; the last group may start before the previous one ended, recomputing some bins
// to the values they already have.
template <long W>
inline __attribute__((always_inline)) void SmoothRunOf(const float* a, long begin, long end, float* out) {
  const long lo = std::max(begin, W);
  const long hi = std::min(end, kLastBin + 1 - W);
  if (hi - lo < 8) {
    SmoothBinsClamped(a, begin, end, W, out);
    return;
  }
  SmoothBinsClamped(a, begin, lo, W, out);
  long k = lo;
  for (; k + 16 <= hi; k += 16) {
    SmoothEight<W>(a, k, out);
    SmoothEight<W>(a, k + 8, out);
  }
  if (k + 8 <= hi) {
    SmoothEight<W>(a, k, out);
    k += 8;
  }
  if (k < hi) {
    SmoothEight<W>(a, hi - 8, out);
  }
  SmoothBinsClamped(a, hi, end, W, out);
}

ELV_SIMD_BODY void SmoothAcrossBinsBody(const float* a, const SmoothingRuns& runs, float* out) {
  for (std::size_t r = 0; r < runs.count; ++r) {
    const SmoothingRun& run = runs.runs[r];
    switch (run.halfWidth) {
      case 2:
        SmoothRunOf<2>(a, run.begin, run.end, out);
        break;
      case 3:
        SmoothRunOf<3>(a, run.begin, run.end, out);
        break;
      case 4:
        SmoothRunOf<4>(a, run.begin, run.end, out);
        break;
      default:
        SmoothBinsClamped(a, run.begin, run.end, run.halfWidth, out);
        break;
    }
  }
}

}  // namespace

void BuildSmoothingRuns(const std::int32_t* halfWidth, SmoothingRuns& out) {
  out.count = 0;
  std::int32_t begin = 0;
  for (std::int32_t k = 1; k <= static_cast<std::int32_t>(kSmoothingBins); ++k) {
    if (k == static_cast<std::int32_t>(kSmoothingBins) || halfWidth[k] != halfWidth[begin]) {
      out.runs[out.count++] = SmoothingRun{begin, k, halfWidth[begin]};
      begin = k;
    }
  }
}

ELV_SIMD_FUNCTION(void, SmoothAcrossBins, (const float* a, const SmoothingRuns& runs, float* out),
                  (a, runs, out))

}  // namespace elvarossine::dsp
