#include "dsp/TruePeakBlockEstimate.h"

#include <algorithm>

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
  // A lane permutation in registers: a round trip through memory would stall on the
  // store-to-load forwarding of the narrower store.
  static ELV_TRUE_PEAK_INLINE V Previous(V y2, float state)
  {
    const V carried = V{} + state;
    if constexpr (L == 8)
      return __builtin_shufflevector(y2, carried, 8, 0, 1, 2, 3, 4, 5, 6);
    else
      return __builtin_shufflevector(y2, carried, 4, 0, 1, 2);
  }

  // The three interpolated points of the group's frames for each of kChannels channels,
  // their sums interleaved in one pass over the taps so that the channels' additions
  // overlap; each lane still adds its taps in ascending order.
  template <int kChannels>
  struct Points
  {
    V y0[kChannels], y1[kChannels], y2[kChannels];
  };

  template <int kChannels>
  static ELV_TRUE_PEAK_INLINE Points<kChannels> Interpolate(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                                            const float* const* lines, int j)
  {
    Points<kChannels> y{};
    for (int k = 0; k < kTruePeakTaps; ++k)
    {
      const float f0 = filters[0][k], f1 = filters[1][k], f2 = filters[2][k];
      for (int c = 0; c < kChannels; ++c)
      {
        const V w = LoadLanes<L>(lines[c] + j + k);
        y.y0[c] += f0 * w;
        y.y1[c] += f1 * w;
        y.y2[c] += f2 * w;
      }
    }
    return y;
  }

  // The peaks of the group from its interpolated points, carrying each channel's state.
  template <int kChannels>
  static ELV_TRUE_PEAK_INLINE V Peak(const Points<kChannels>& y, const float* const* lines, int j, float* states)
  {
    V peak{};
    for (int c = 0; c < kChannels; ++c)
    {
      const float* line = lines[c] + j;
      const V current = LoadLanes<L>(line + 15);
      const V following = LoadLanes<L>(line + 16);
      const V previous = Previous(y.y2[c], states[c]);
      states[c] = y.y2[c][L - 1];
      V channelPeak = PeakOfPoints(previous, current, y.y0[c]);
      channelPeak = Max(channelPeak, PeakOfPoints(current, y.y0[c], y.y1[c]));
      channelPeak = Max(channelPeak, PeakOfPoints(y.y0[c], y.y1[c], y.y2[c]));
      channelPeak = Max(channelPeak, PeakOfPoints(y.y1[c], y.y2[c], following));
      peak = c == 0 ? channelPeak : Max(peak, channelPeak);
    }
    return peak;
  }

  // Software-pipelined over the groups of eight: the peaks of one group (compares and a
  // division that wait on its sums) are taken after the next group's sums have been issued,
  // so that they overlap with those sums' long addition chains instead of stalling behind
  // them. With four lanes the points carried over cost more spills than
  // the overlap saves, so there each group is finished at once.
  template <int kChannels>
  static ELV_TRUE_PEAK_INLINE int Estimate(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                           const float* const* lines, int frames, float* states, float* estimates)
  {
    constexpr int kStep = static_cast<int>(L);
    if constexpr (L < 8)
    {
      int j = 0;
      for (; j + kStep <= frames; j += kStep)
        StoreLanes<L>(estimates + j, Peak<kChannels>(Interpolate<kChannels>(filters, lines, j), lines, j, states));
      return j;
    }
    if (frames < kStep)
      return 0;
    Points<kChannels> pending = Interpolate<kChannels>(filters, lines, 0);
    int j = kStep;
    for (; j + kStep <= frames; j += kStep)
    {
      const Points<kChannels> next = Interpolate<kChannels>(filters, lines, j);
      StoreLanes<L>(estimates + j - kStep, Peak<kChannels>(pending, lines, j - kStep, states));
      // Vector by vector: a copy of the whole record would move spilled vectors in halves,
      // and the wide loads after it would stall on the store forwarding.
      for (int c = 0; c < kChannels; ++c)
      {
        pending.y0[c] = next.y0[c];
        pending.y1[c] = next.y1[c];
        pending.y2[c] = next.y2[c];
      }
    }
    StoreLanes<L>(estimates + j - kStep, Peak<kChannels>(pending, lines, j - kStep, states));
    return j;
  }
};

// Whole groups of frames; returns how many frames were estimated.
ELV_SIMD_BODY int EstimateGroupsBody(const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* const* lines,
                                     int channels, int frames, float* states, float* estimates)
{
  constexpr std::size_t kLanes = kLevel >= SimdLevel::kAvx ? 8 : 4;
  using Frames = FrameLanes<kLanes>;
  return channels > 1 ? Frames::template Estimate<2>(filters, lines, frames, states, estimates)
                      : Frames::template Estimate<1>(filters, lines, frames, states, estimates);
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
