#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/TruePeakHistory.h"

namespace elvarossine::dsp {

inline constexpr int kTruePeakPhases = 3;
inline constexpr int kTruePeakTaps = PeakHistory::kLength;

// Three 32-tap fractional-delay filters, phase j delaying by 16 - 0.25 (j + 1) samples:
// least-squares fits of a band-limited ideal delay, normalised to unit sum and stored
// reversed so that they apply directly to a history window in time order. They do not
// depend on the sample rate.
void DesignTruePeakFilters(float (&filters)[kTruePeakPhases][kTruePeakTaps]) noexcept;

namespace detail {

// Four floats in one SSE register (GCC and Clang vector extensions; no target flags needed).
typedef float Float4 __attribute__((vector_size(16)));

// The three interpolated points {y0, y1, y2, 0} of one window. Each y_j is one float sum in
// ascending tap order, the order in which the block estimate adds its lanes too, so that an
// estimate has the same bits whichever path computes it. The three sums run side by side in
// the lanes of one vector.
[[gnu::always_inline]] inline Float4 Interpolate(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                                 const float* w) noexcept
{
  Float4 sum{};
  for (int k = 0; k < kTruePeakTaps; ++k)
  {
    const Float4 taps = {filters[0][k], filters[1][k], filters[2][k], 0.0f};
    sum += taps * w[k];
  }
  return sum;
}

// The same for two windows at once (their sums interleaved so that the additions overlap).
[[gnu::always_inline]] inline void Interpolate(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                               const float* w0, const float* w1, Float4& y0, Float4& y1) noexcept
{
  Float4 sum0{}, sum1{};
  for (int k = 0; k < kTruePeakTaps; ++k)
  {
    const Float4 taps = {filters[0][k], filters[1][k], filters[2][k], 0.0f};
    sum0 += taps * w0[k];
    sum1 += taps * w1[k];
  }
  y0 = sum0;
  y1 = sum1;
}

// Lane by lane |v| and the larger of a and b, for vectors of any width.
template <typename V>
[[gnu::always_inline]] inline V AbsLanes(V v) noexcept
{
  using Mask = decltype(v < v);
  Mask bits;
  std::memcpy(&bits, &v, sizeof v);
  bits &= 0x7fffffff;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

template <typename V>
[[gnu::always_inline]] inline V MaxLanes(V a, V b) noexcept
{
  return a > b ? a : b;
}

inline Float4 Max4(Float4 a, Float4 b) noexcept
{
  return MaxLanes(a, b);
}

// Per lane, the larger of the point's magnitude and, when the point is an extremum among
// its neighbours `before` and `after`, the magnitude of the vertex of the parabola through
// the three. Branch-free: on real signals the extremum tests are as good as random. Any
// vector width: the block estimate runs it with one frame per lane.
template <typename V>
[[gnu::always_inline]] inline V PeakOfPoints(V before, V point, V after) noexcept
{
  using Mask = decltype(point < point);
  const V zero{};
  const V one = zero + 1.0f;
  const Mask maximum = (point > zero) & (point >= before) & (point >= after);
  const Mask minimum = (point < zero) & (point <= before) & (point <= after);
  const V d = before - 2.0f * point + after;
  // A flat top (d == 0) counts as an extremum but has no vertex. For an extremum the
  // vertex lies at most an eighth of the two rises beyond the point, so it cannot overflow.
  // Lanes without a vertex divide by 1 instead: in silence d is 0 in every lane, and 0 / 0 would
  // trap in a host that unmasks floating-point exceptions.
  const Mask withVertex = (maximum | minimum) & (d != zero);
  const V safeD = withVertex ? d : one;
  const V spread = before - after;
  const V vertex = AbsLanes(point - spread * spread / (8.0f * safeD));
  return MaxLanes(AbsLanes(point), withVertex ? vertex : zero);
}

} // namespace detail

namespace detail {

// The peak around one channel's span, from its interpolated points {y0, y1, y2, 0}.
[[gnu::always_inline]] inline Float4 PeakOfSpan(Float4 y, const float* w, float& state) noexcept
{
  // {current, following, previous}: w[15], w[16] and the last point of the previous estimate.
  const Float4 ends = {w[15], w[16], state, 0.0f};
  state = y[2];
  // Six points a quarter of a sample apart, p c y0 y1 y2 f; the four inner ones are examined.
  const Float4 before = __builtin_shufflevector(y, ends, 6, 4, 0, 1); // p  c  y0 y1
  const Float4 point = __builtin_shufflevector(y, ends, 4, 0, 1, 2);  // c  y0 y1 y2
  const Float4 after = __builtin_shufflevector(y, ends, 0, 1, 2, 5);  // y0 y1 y2 f
  return PeakOfPoints(before, point, after);
}

} // namespace detail

// The largest estimated magnitude of the continuous signal over the given windows (each the
// 32 latest samples of one channel in time order), for the span between the samples 16 and
// 15 places before the newest one. Each channel's state is the last interpolated point of its
// previous estimate, so that successive calls examine every quarter-sample point exactly
// once. Returns 0 for no channel.
[[gnu::always_inline]] inline float EstimateTruePeakOfWindows(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                                              const float* const* windows, int count,
                                                              float* states) noexcept
{
  detail::Float4 best{};
  int c = 0;
  for (; c + 2 <= count; c += 2)
  {
    const float* w0 = windows[c];
    const float* w1 = windows[c + 1];
    detail::Float4 y0, y1;
    detail::Interpolate(filters, w0, w1, y0, y1);
    best = detail::Max4(best, detail::Max4(detail::PeakOfSpan(y0, w0, states[c]), detail::PeakOfSpan(y1, w1, states[c + 1])));
  }
  if (c < count)
  {
    const float* w = windows[c];
    best = detail::Max4(best, detail::PeakOfSpan(detail::Interpolate(filters, w), w, states[c]));
  }
  return std::max(std::max(best[0], best[1]), std::max(best[2], best[3]));
}

// The same over channel histories (one or two).
[[gnu::always_inline]] inline float EstimateTruePeak(const float (&filters)[kTruePeakPhases][kTruePeakTaps],
                                                     const PeakHistory* histories, int count, float* states) noexcept
{
  if (count <= 0)
    return 0.0f;
  const float* windows[2] = {histories[0].Window(), count > 1 ? histories[1].Window() : nullptr};
  if (count <= 2)
    return EstimateTruePeakOfWindows(filters, windows, count, states);
  float peak = EstimateTruePeakOfWindows(filters, windows, 2, states);
  for (int c = 2; c < count; ++c)
  {
    const float* w = histories[c].Window();
    peak = std::max(peak, EstimateTruePeakOfWindows(filters, &w, 1, states + c));
  }
  return peak;
}

} // namespace elvarossine::dsp
