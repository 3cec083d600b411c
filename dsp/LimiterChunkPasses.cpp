#include "dsp/LimiterChunkPasses.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dsp/SimdLevel.h"
#include "dsp/SmootherSimd.h"
#include "dsp/TruePeakEstimator.h"

namespace elvarossine::dsp {

namespace {

template <SimdLevel kLevel>
constexpr int kChunkLanes = kLevel >= SimdLevel::kAvx ? 8 : 4;

// A sparse table in place: after the passes so far, line[t] is the largest of the `span`
// levels from t on. The largest of levels that are never negative nor NaN is the same
// whichever way they are paired, so any pairing gives the window maximum's bits. Two spans
// go in one pass where the window allows (four entries a quarter of the width apart): each
// pass reads back what the one before has just stored, in pieces that straddle its stores,
// and has to wait for them to reach the cache.
ELV_SIMD_BODY void SlidingMaximaSimdBody(float* line, int count, int window, float* out) {
  constexpr int L = kChunkLanes<kLevel>;
  using V = typename Lanes<L>::Vec;
  int valid = count + window - 1;
  int span = 1;
  // The first valid - 3 span (or - span) entries now take their neighbours; reading ahead of
  // a lane's own entries happens before they are written.
  for (; 4 * span <= window; span *= 4) {
    valid -= 3 * span;
    for (int t = 0; t < valid; t += L) {
      const V near = detail::MaxLanes(LoadLanes<L>(line + t), LoadLanes<L>(line + t + span));
      const V far = detail::MaxLanes(LoadLanes<L>(line + t + 2 * span), LoadLanes<L>(line + t + 3 * span));
      StoreLanes<L>(line + t, detail::MaxLanes(near, far));
    }
  }
  if (2 * span <= window) {
    valid -= span;
    for (int t = 0; t < valid; t += L)
      StoreLanes<L>(line + t, detail::MaxLanes(LoadLanes<L>(line + t), LoadLanes<L>(line + t + span)));
    span *= 2;
  }
  const int rest = window - span;
  int j = 0;
  for (; j + L <= count; j += L)
    StoreLanes<L>(out + j, detail::MaxLanes(LoadLanes<L>(line + j), LoadLanes<L>(line + j + rest)));
  for (; j < count; ++j)
    out[j] = std::max(line[j], line[j + rest]);
}

ELV_SIMD_FUNCTION(void, SlidingMaximaSimd, (float* line, int count, int window, float* out),
                  (line, count, window, out))


// L doubles (as many as fill a register), each made a float as ToFiniteFloat makes it.
template <std::size_t L>
inline __attribute__((always_inline)) typename Lanes<L>::Vec FiniteHalf(const double* in) {
  using D = typename DoubleLanes<L>::Vec;
  D x;
  std::memcpy(&x, in, sizeof x);
  D magnitude = x;
  using Bits = decltype(x < x);
  Bits bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits &= 0x7fffffffffffffffLL;
  std::memcpy(&magnitude, &bits, sizeof bits);
  // NaN compares false and enters as 0, as beyond the range does.
  const D kept = magnitude <= static_cast<double>(FLT_MAX) ? x : D{};
  return __builtin_convertvector(kept, typename Lanes<L>::Vec);
}

ELV_SIMD_BODY void ToFiniteFloatsSimdBody(const double* in, int count, float* out) {
  // The doubles in halves (a whole vector of them would be wider than a register, and the
  // compiler would take it apart lane by lane), the floats stored as one vector: the true-peak
  // estimate reads them back at once, and a read that straddles two narrower stores would
  // wait for them to reach the cache.
  constexpr int L = kChunkLanes<kLevel>;
  int j = 0;
  for (; j + L <= count; j += L) {
    const auto low = FiniteHalf<L / 2>(in + j);
    const auto high = FiniteHalf<L / 2>(in + j + L / 2);
    if constexpr (L == 8)
      StoreLanes<L>(out + j, __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7));
    else
      StoreLanes<L>(out + j, __builtin_shufflevector(low, high, 0, 1, 2, 3));
  }
  for (; j < count; ++j)
    out[j] = ToFiniteFloat(in[j]);
}

ELV_SIMD_FUNCTION(void, ToFiniteFloatsSimd, (const double* in, int count, float* out), (in, count, out))

// One frame as the frame-by-frame path computes it.
inline float OutputFrame(float delayed, float gain, bool clipped, float ramp, float clipLevel, double* out,
                         double* dry, float* yLine) {
  if (dry != nullptr)
    *dry = static_cast<double>(delayed * ramp);
  float y = delayed * gain * ramp;
  if (clipped && std::fabs(y) > clipLevel)
    y = std::copysign(clipLevel, y);
  *out = static_cast<double>(y);
  *yLine = y;
  return std::fabs(y);
}

ELV_SIMD_BODY float OutputPassSimdBody(const float* delayed, const float* gains, int count, int firstClipped, float ramp,
                                   float clipLevel, double* out, double* dry, float* yLine) {
  constexpr int L = kChunkLanes<kLevel>;
  using V = typename Lanes<L>::Vec;
  float peak = 0.0f;
  int j = 0;
  // Warm-up frames (no clip) one by one.
  for (; j < count && j < firstClipped; ++j)
    peak = std::max(peak, OutputFrame(delayed[j], gains[j], false, ramp, clipLevel, out + j,
                                      dry == nullptr ? nullptr : dry + j, yLine + j));
  V peaks{};
  const V limit = V{} + clipLevel;
  for (; j + L <= count; j += L) {
    const V x = LoadLanes<L>(delayed + j);
    if (dry != nullptr)
      StoreAsDoubles<L>(dry + j, x * ramp);
    const V y = x * LoadLanes<L>(gains + j) * ramp;
    const V magnitude = detail::AbsLanes(y);
    // copysign(clipLevel, y): the clip level with y's sign bit.
    const V clippedValue = y < V{} ? -limit : limit;
    const V kept = magnitude > limit ? clippedValue : y;
    StoreAsDoubles<L>(out + j, kept);
    StoreLanes<L>(yLine + j, kept);
    peaks = detail::MaxLanes(peaks, detail::AbsLanes(kept));
  }
  for (int l = 0; l < L; ++l)
    peak = std::max(peak, peaks[l]);
  for (; j < count; ++j)
    peak = std::max(peak, OutputFrame(delayed[j], gains[j], true, ramp, clipLevel, out + j,
                                      dry == nullptr ? nullptr : dry + j, yLine + j));
  return peak;
}

ELV_SIMD_FUNCTION(float, OutputPassSimd,
                  (const float* delayed, const float* gains, int count, int firstClipped, float ramp, float clipLevel,
                   double* out, double* dry, float* yLine),
                  (delayed, gains, count, firstClipped, ramp, clipLevel, out, dry, yLine))

} // namespace

void ToFiniteFloats(const double* in, int count, float* out) noexcept { ToFiniteFloatsSimd(in, count, out); }

void SlidingMaxima(float* line, int count, int window, float* out) noexcept {
  SlidingMaximaSimd(line, count, window, out);
}

float LimiterOutputPass(const float* delayed, const float* gains, int count, int firstClipped, float ramp,
                        float clipLevel, double* out, double* dry, float* yLine) noexcept {
  return OutputPassSimd(delayed, gains, count, firstClipped, ramp, clipLevel, out, dry, yLine);
}

} // namespace elvarossine::dsp
