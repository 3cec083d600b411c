#pragma once

// The triangle smoothing of the attenuation across the bins of the long grid, which
// opens the kernel design. Each bin k has its own half width w (from the per-rate
// table); its value is the sum over j = -w ... w, in ascending j, of
// (w + 1 - |j|) * a[clamp(k + j, 0, 1024)], divided by (w + 1)^2.

#include <array>
#include <cstddef>
#include <cstdint>

namespace elvarossine::dsp {

inline constexpr std::size_t kSmoothingBins = 1025;  // the long grid

// Bins begin ... end - 1 share one half width.
struct SmoothingRun {
  std::int32_t begin = 0;
  std::int32_t end = 0;
  std::int32_t halfWidth = 0;
};

// The runs of equal half width that tile the grid, built once per rate so that the
// hop smooths each run in straight vector loops.
struct SmoothingRuns {
  std::array<SmoothingRun, kSmoothingBins> runs{};
  std::size_t count = 0;
};

// Splits halfWidth[0 ... 1024] into its runs of equal value.
void BuildSmoothingRuns(const std::int32_t* halfWidth, SmoothingRuns& out);

// out[k] for k = 0 ... 1024; a and out must not overlap.
void SmoothAcrossBins(const float* a, const SmoothingRuns& runs, float* out);

}  // namespace elvarossine::dsp
