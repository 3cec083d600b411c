#pragma once
// Programme-like material that keeps the Smoother busy: pink noise with a few steady tones
// standing out of it (440 Hz, 3150 Hz, 9000 Hz), about -10 dBFS RMS with peaks near 0 dBFS.

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace elvarossine::bench {

inline std::vector<double> BusySignal(std::size_t n, unsigned seed, double rate) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0.0, 0.05);
  std::vector<double> x(n);
  double b0 = 0, b1 = 0, b2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = white(rng);
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    const double t = static_cast<double>(i) / rate;
    x[i] = b0 + b1 + b2 + w * 0.1848 + 0.2 * std::sin(2 * M_PI * 440.0 * t) +
           0.1 * std::sin(2 * M_PI * 3150.0 * t) + 0.05 * std::sin(2 * M_PI * 9000.0 * t);
  }
  return x;
}

} // namespace elvarossine::bench
