#include "dsp/TruePeakBlockEstimate.h"

#include <algorithm>

namespace elvarossine::dsp {

namespace {

constexpr int kLanes = 8;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ELV_TRUE_PEAK_AVX2 1

// Eight floats in one AVX register. Everything that touches them is compiled for AVX2 only
// and runs only where the processor reports it; the rest of the program stays baseline x86-64.
typedef float Float8 __attribute__((vector_size(32)));
typedef int Int8 __attribute__((vector_size(32)));

#define ELV_AVX2 __attribute__((target("avx2"), always_inline)) inline

ELV_AVX2 Float8 Load8(const float* p)
{
  Float8 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

ELV_AVX2 Float8 Abs8(Float8 v)
{
  return reinterpret_cast<Float8>(reinterpret_cast<Int8>(v) & 0x7fffffff);
}

ELV_AVX2 Float8 Max8(Float8 a, Float8 b)
{
  return a > b ? a : b;
}

// As detail::PeakOfPoints, for eight frames.
ELV_AVX2 Float8 PeakOfPoints8(Float8 before, Float8 point, Float8 after)
{
  const Float8 zero{};
  const Float8 one = zero + 1.0f;
  const Int8 maximum = (point > zero) & (point >= before) & (point >= after);
  const Int8 minimum = (point < zero) & (point <= before) & (point <= after);
  const Float8 d = before - 2.0f * point + after;
  const Int8 withVertex = (maximum | minimum) & (d != zero);
  const Float8 safeD = withVertex ? d : one;
  const Float8 spread = before - after;
  const Float8 vertex = Abs8(point - spread * spread / (8.0f * safeD));
  return Max8(Abs8(point), withVertex ? vertex : zero);
}

// Eight frames of one channel: lane j is frame j, its window line + j.
ELV_AVX2 Float8 EstimateEight(const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* line, float& state)
{
  Float8 y0{}, y1{}, y2{};
  for (int k = 0; k < kTruePeakTaps; ++k)
  {
    const Float8 w = Load8(line + k);
    y0 += filters[0][k] * w;
    y1 += filters[1][k] * w;
    y2 += filters[2][k] * w;
  }
  const Float8 current = Load8(line + 15);
  const Float8 following = Load8(line + 16);
  const Float8 carried = {state, 0, 0, 0, 0, 0, 0, 0};
  // Frame j's previous point is frame j - 1's y2, the first one the carried state.
  const Float8 previous = __builtin_shufflevector(y2, carried, 8, 0, 1, 2, 3, 4, 5, 6);
  state = y2[kLanes - 1];
  Float8 peak = PeakOfPoints8(previous, current, y0);
  peak = Max8(peak, PeakOfPoints8(current, y0, y1));
  peak = Max8(peak, PeakOfPoints8(y0, y1, y2));
  return Max8(peak, PeakOfPoints8(y1, y2, following));
}

__attribute__((target("avx2"))) int EstimateBlocksAvx2(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                                        const float* const* lines, int channels, int frames,
                                                        float* states, float* estimates)
{
  int j = 0;
  for (; j + kLanes <= frames; j += kLanes)
  {
    Float8 peak = EstimateEight(filters, lines[0] + j, states[0]);
    if (channels > 1)
      peak = Max8(peak, EstimateEight(filters, lines[1] + j, states[1]));
    __builtin_memcpy(estimates + j, &peak, sizeof peak);
  }
  return j;
}

// A read of the processor model that the runtime fills in when the module loads (the init
// call only matters should this ever run before that, and returns at once otherwise).
bool HasAvx2() noexcept
{
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

} // namespace

void EstimateTruePeaksOfLines(const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* const* lines,
                              int channels, int frames, float* states, float* estimates) noexcept
{
  channels = std::min(channels, 2);
  if (channels <= 0)
  {
    std::fill(estimates, estimates + std::max(frames, 0), 0.0f);
    return;
  }
  int j = 0;
#ifdef ELV_TRUE_PEAK_AVX2
  if (HasAvx2())
    j = EstimateBlocksAvx2(filters, lines, channels, frames, states, estimates);
#endif
  for (; j < frames; ++j)
  {
    const float* windows[2] = {lines[0] + j, channels > 1 ? lines[1] + j : nullptr};
    estimates[j] = EstimateTruePeakOfWindows(filters, windows, channels, states);
  }
}

} // namespace elvarossine::dsp
