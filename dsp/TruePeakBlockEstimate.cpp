#include "dsp/TruePeakBlockEstimate.h"

#include <algorithm>
#include <cstring>

#include "dsp/SimdLevel.h"
#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

#define ELV_TRUE_PEAK_INLINE inline __attribute__((always_inline))

// L frames of one channel side by side: lane j is frame j, its window line + j. Each lane
// adds its taps in ascending order, as the frame-by-frame estimate does.
template <std::size_t L>
struct FrameLanes
{
  using V = typename Lanes<L>::Vec;

  static ELV_TRUE_PEAK_INLINE V Max(V a, V b) { return detail::MaxLanes(a, b); }

  static ELV_TRUE_PEAK_INLINE V PeakOfPoints(V before, V point, V after)
  {
    return detail::PeakOfPoints(before, point, after);
  }

  // Lane 0 the carried state, lane j > 0 lane j - 1 of y2: each frame's previous point.
  static ELV_TRUE_PEAK_INLINE V Previous(V y2, float state)
  {
    float lanes[L + 1];
    lanes[0] = state;
    std::memcpy(lanes + 1, &y2, sizeof y2);
    return LoadLanes<L>(lanes);
  }

  static ELV_TRUE_PEAK_INLINE V Estimate(const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* line,
                                         float& state)
  {
    V y0{}, y1{}, y2{};
    for (int k = 0; k < kTruePeakTaps; ++k)
    {
      const V w = LoadLanes<L>(line + k);
      y0 += filters[0][k] * w;
      y1 += filters[1][k] * w;
      y2 += filters[2][k] * w;
    }
    const V current = LoadLanes<L>(line + 15);
    const V following = LoadLanes<L>(line + 16);
    const V previous = Previous(y2, state);
    state = y2[L - 1];
    V peak = PeakOfPoints(previous, current, y0);
    peak = Max(peak, PeakOfPoints(current, y0, y1));
    peak = Max(peak, PeakOfPoints(y0, y1, y2));
    return Max(peak, PeakOfPoints(y1, y2, following));
  }
};

// Whole groups of frames; returns how many frames were estimated.
ELV_SIMD_BODY int EstimateGroupsBody(const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* const* lines,
                                     int channels, int frames, float* states, float* estimates)
{
  constexpr std::size_t kLanes = kLevel >= SimdLevel::kAvx ? 8 : 4;
  using Frames = FrameLanes<kLanes>;
  int j = 0;
  for (; j + static_cast<int>(kLanes) <= frames; j += static_cast<int>(kLanes))
  {
    auto peak = Frames::Estimate(filters, lines[0] + j, states[0]);
    if (channels > 1)
      peak = Frames::Max(peak, Frames::Estimate(filters, lines[1] + j, states[1]));
    StoreLanes<kLanes>(estimates + j, peak);
  }
  return j;
}

ELV_SIMD_FUNCTION(int, EstimateGroups,
                  (const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* const* lines, int channels,
                   int frames, float* states, float* estimates),
                  (filters, lines, channels, frames, states, estimates))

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
  int j = EstimateGroups(filters, lines, channels, frames, states, estimates);
  for (; j < frames; ++j)
  {
    const float* windows[2] = {lines[0] + j, channels > 1 ? lines[1] + j : nullptr};
    estimates[j] = EstimateTruePeakOfWindows(filters, windows, channels, states);
  }
}

} // namespace elvarossine::dsp
