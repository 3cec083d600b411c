/*
 * Provides repeatable test signals, spectral measurements and engine helpers for the smoother
 * tests. A typical test builds a signal with PinkNoise and AddSine, makes an engine for chosen
 * settings, runs the signal through it in place and compares tone amplitudes or band powers before
 * and after. Since processing overwrites its input, a test that needs the dry signal must copy it
 * first.
 */
#pragma once

// Test signals and measurements shared by the smoother tests.

#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <random>
#include <vector>

#include "dsp/RealFft.h"
#include "dsp/SmootherEngine.h"

namespace smoother_test {

constexpr double kPi = 3.14159265358979323846;

// Pink noise (-3 dB per octave) from white noise through a sum of one-pole filters.
inline std::vector<double> PinkNoise(std::size_t n, double rms, unsigned seed) {
  // A seed repeats its signal within one standard library, but the standard does not fix the
  // algorithm of normal_distribution, so another library may give other samples.
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0.0, 1.0);
  double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
  std::vector<double> out(n);
  double sumSquares = 0.0;
  for (auto& v : out) {
    const double w = white(rng);
    b0 = 0.99886 * b0 + w * 0.0555179;
    b1 = 0.99332 * b1 + w * 0.0750759;
    b2 = 0.96900 * b2 + w * 0.1538520;
    b3 = 0.86650 * b3 + w * 0.3104856;
    b4 = 0.55000 * b4 + w * 0.5329522;
    b5 = -0.7616 * b5 - w * 0.0168980;
    v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
    // Set after the output is formed, so b6 adds the white sample of the previous step.
    b6 = w * 0.115926;
    sumSquares += v * v;
  }
  // Scaling uses the measured level of the whole signal, so its RMS comes out as requested for any
  // seed.
  const double scale = rms / std::sqrt(sumSquares / static_cast<double>(n));
  for (auto& v : out) {
    v *= scale;
  }
  return out;
}

inline void AddSine(std::vector<double>& x, double freqHz, double amplitude, double sampleRate) {
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] += amplitude * std::sin(2.0 * kPi * freqHz * static_cast<double>(i) / sampleRate);
  }
}

// Amplitude of the component at freqHz over samples [from, to).
inline double ToneAmplitude(const std::vector<double>& x, std::size_t from, std::size_t to,
                            double freqHz, double sampleRate) {
  std::complex<double> sum = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double phase = -2.0 * kPi * freqHz * static_cast<double>(i) / sampleRate;
    sum += x[i] * std::complex<double>(std::cos(phase), std::sin(phase));
  }
  // A sine of amplitude A over N samples sums to a magnitude of A * N / 2, hence the factor 2.
  // This is exact for whole cycles, such as 1000 Hz over 48000 samples at 48 kHz. The range must
  // not be empty.
  return 2.0 * std::abs(sum) / static_cast<double>(to - from);
}

// Mean power per 2048-point bin (Hann frames, half overlap) over samples [from, to).
inline std::vector<double> PowerSpectrum(const std::vector<double>& x, std::size_t from,
                                         std::size_t to) {
  elvarossine::dsp::RealFft2048 fft;
  std::vector<float> frame(2048), re(1025), im(1025);
  std::vector<double> power(1025, 0.0);
  std::size_t frames = 0;
  // Only whole frames count: 48000 samples give 45 frames and the rest is ignored. The range must
  // hold at least 2048 samples, or the mean below divides by zero. The window's loss is not
  // corrected, so compare these powers only with each other.
  for (std::size_t start = from; start + 2048 <= to; start += 1024) {
    for (std::size_t i = 0; i < 2048; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / 2048.0);
      frame[i] = static_cast<float>(x[start + i] * w);
    }
    fft.Forward(frame.data(), re.data(), im.data());
    for (std::size_t k = 0; k < 1025; ++k) {
      power[k] += static_cast<double>(re[k]) * re[k] + static_cast<double>(im[k]) * im[k];
    }
    ++frames;
  }
  for (auto& p : power) {
    p /= static_cast<double>(frames);
  }
  return power;
}

inline double BandPowerDb(const std::vector<double>& power, double loHz, double hiHz,
                          double sampleRate) {
  double sum = 0.0;
  for (std::size_t k = 0; k < power.size(); ++k) {
    const double f = static_cast<double>(k) * sampleRate / 2048.0;
    // Both limits are inclusive. At 48 kHz bins are 23.4375 Hz apart, so 400 to 700 Hz takes bins
    // 18 to 29.
    if (f >= loHz && f <= hiHz) {
      sum += power[k];
    }
  }
  return 10.0 * std::log10(sum + 1e-30);
}

// Settings with every node off but the first, which sits at freqHz with threshold 0.
inline elvarossine::dsp::SmootherSettings OneNodeSettings(float freqHz, float depth) {
  elvarossine::dsp::SmootherSettings s;
  s.depth = depth;
  for (auto& node : s.nodes) {
    node.on = false;
  }
  s.nodes[0].on = true;
  s.nodes[0].freqHz = freqHz;
  s.nodes[0].thresholdDb = 0.0f;
  // Everything not set here, including the node's own depth and q, keeps its default.
  return s;
}

// Runs an engine over stereo signals in place, in chunks of the given size.
inline void RunStereo(elvarossine::dsp::SmootherEngine& engine, std::vector<double>& left,
                      std::vector<double>& right, std::size_t chunk) {
  // The chunk must be above zero for the loop to advance, and right must be at least as long as
  // left. The last chunk may be shorter: 6000 samples in chunks of 256 end with one of 112.
  for (std::size_t pos = 0; pos < left.size(); pos += chunk) {
    const int n = static_cast<int>(std::min(chunk, left.size() - pos));
    double* channels[2] = {left.data() + pos, right.data() + pos};
    engine.Process(channels, channels, 2, n);
  }
}

inline std::unique_ptr<elvarossine::dsp::SmootherEngine> MakeEngine(
    const elvarossine::dsp::SmootherSettings& settings, double sampleRate = 48000.0) {
  auto engine = std::make_unique<elvarossine::dsp::SmootherEngine>();
  // The rate goes in before the settings, because the coefficients and node maps depend on both.
  engine->SetSampleRate(sampleRate);
  engine->ApplySettings(settings);
  return engine;
}

}  // namespace smoother_test
