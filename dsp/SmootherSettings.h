#pragma once

// The Smoother stage's settings record, built from the parameters once per block.

#include <array>
#include <cstddef>

namespace elvarossine::dsp {

inline constexpr std::size_t kSmootherNodeCount = 6;

struct SmootherNode {
  float freqHz = 1000.0f;     // centre frequency, Hz
  float thresholdDb = 12.0f;  // 12 is neutral; lower values make the node act
  float q = 1.0f;             // the bump's standard deviation is 1/(1.6 q) octaves
  bool on = true;
  float depth = 1.0f;  // 0 ... 1
};

struct SmootherSettings {
  float depth = 0.0f;      // overall depth, 0 ... 1
  float detail = 0.6f;     // 0 ... 1, narrows the neighbourhood
  float attackMs = 44.8f;  // ms
  float releaseMs = 60.0f;  // ms
  std::array<SmootherNode, kSmootherNodeCount> nodes;

  SmootherSettings() {
    constexpr float kDefaultFreqHz[kSmootherNodeCount] = {100.0f,  300.0f,  800.0f,
                                                          2500.0f, 5000.0f, 10000.0f};
    for (std::size_t i = 0; i < kSmootherNodeCount; ++i) {
      nodes[i].freqHz = kDefaultFreqHz[i];
    }
  }
};

}  // namespace elvarossine::dsp
