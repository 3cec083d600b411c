#pragma once

// The threshold curve that the nodes draw over frequency: each node that is on pulls the
// neutral threshold towards its own over a Gaussian bell in octaves, 1/(1.6 q) octaves wide.
// The engine detects against this curve and the editor draws it; both evaluate it here, so the
// drawn curve is the one the engine uses.

#include <array>
#include <cstddef>

#include "dsp/SmootherSettings.h"

namespace elvarossine::dsp {

// A node at this threshold changes nothing; node thresholds are kept within 0 ... neutral.
inline constexpr float kSmootherNeutralThresholdDb = 12.0f;
// Where nodes pile up, the curve stays at or above this.
inline constexpr float kSmootherThresholdFloorDb = -6.0f;

using SmootherNodeWeights = std::array<float, kSmootherNodeCount>;

class SmootherNodeCurve {
 public:
  explicit SmootherNodeCurve(const std::array<SmootherNode, kSmootherNodeCount>& nodes);

  // log2 of a frequency in Hz, frequencies below 1 Hz taken as 1 Hz.
  static float Log2Freq(float hz);

  // The nodes' summed pull at a frequency (as Log2Freq gives it), dB, before the floor.
  // weights, when given, receives each node's bell at that frequency (0 for nodes that are off).
  float UnflooredDb(float log2Freq, SmootherNodeWeights* weights = nullptr) const;
  // The same, kept at or above kSmootherThresholdFloorDb.
  float ThresholdDb(float log2Freq, SmootherNodeWeights* weights = nullptr) const;
  // Node n's own threshold as the curve uses it.
  float NodeThresholdDb(std::size_t n) const { return mThresholdDb[n]; }

 private:
  std::array<float, kSmootherNodeCount> mLog2Freq{};
  std::array<float, kSmootherNodeCount> mQ{};
  std::array<float, kSmootherNodeCount> mThresholdDb{};
  std::array<bool, kSmootherNodeCount> mOn{};
};

}  // namespace elvarossine::dsp
