#include "dsp/SmootherNodeCurve.h"

#include <algorithm>
#include <cmath>

namespace elvarossine::dsp {

namespace {

// Narrowest bell a node may have, and how Q turns into the bell's inverse width in octaves.
constexpr float kMinQ = 0.05f;
constexpr float kWidthFactor = 1.6f;

}  // namespace

SmootherNodeCurve::SmootherNodeCurve(const std::array<SmootherNode, kSmootherNodeCount>& nodes) {
  for (std::size_t n = 0; n < kSmootherNodeCount; ++n) {
    const SmootherNode& node = nodes[n];
    mLog2Freq[n] = Log2Freq(node.freqHz);
    mQ[n] = std::max(kMinQ, node.q);
    mThresholdDb[n] = std::min(std::max(node.thresholdDb, 0.0f), kSmootherNeutralThresholdDb);
    mOn[n] = node.on;
  }
}

float SmootherNodeCurve::Log2Freq(float hz) { return std::log2(std::max(1.0f, hz)); }

float SmootherNodeCurve::UnflooredDb(float log2Freq, SmootherNodeWeights* weights) const {
  float threshold = kSmootherNeutralThresholdDb;
  for (std::size_t n = 0; n < kSmootherNodeCount; ++n) {
    float weight = 0.0f;
    if (mOn[n]) {
      const float x = (log2Freq - mLog2Freq[n]) * mQ[n] * kWidthFactor;
      weight = std::exp((x * -0.5f) * x);
      threshold += weight * (mThresholdDb[n] - kSmootherNeutralThresholdDb);
    }
    if (weights != nullptr) {
      (*weights)[n] = weight;
    }
  }
  return threshold;
}

float SmootherNodeCurve::ThresholdDb(float log2Freq, SmootherNodeWeights* weights) const {
  return std::max(kSmootherThresholdFloorDb, UnflooredDb(log2Freq, weights));
}

}  // namespace elvarossine::dsp
