#pragma once
// Settings records of the smoother engine (stand-in until the engine itself lands).

namespace elvarossine::dsp {

struct SmootherNode {
  float freqHz = 1000.0f;
  float thresholdDb = 12.0f;
  float q = 1.0f;
  bool on = true;
  float depth = 1.0f;
};

struct SmootherSettings {
  SmootherSettings() {
    const float freqs[6] = {100.0f, 300.0f, 800.0f, 2500.0f, 5000.0f, 10000.0f};
    for (int i = 0; i < 6; ++i)
      nodes[i].freqHz = freqs[i];
  }
  float depth = 0.0f;
  float detail = 0.6f;
  float attackMs = 44.8f;
  float releaseMs = 60.0f;
  SmootherNode nodes[6];
};

} // namespace elvarossine::dsp
