#pragma once

// Hot test material for the limiter's tests: each generator fills two channels of
// `frames` samples at `rate`, deterministic for a given seed.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace elvarossine::dsp::testing {

struct StereoBuffer
{
  std::vector<double> left;
  std::vector<double> right;

  explicit StereoBuffer(int frames = 0) : left(frames, 0.0), right(frames, 0.0) {}
  int Frames() const { return static_cast<int>(left.size()); }
};

// A linear-phase low-pass (Blackman-windowed sinc) at min(20 kHz, 0.43 fs), like the
// anti-alias filter of a converter.
inline std::vector<double> AntiAlias(const std::vector<double>& x, double rate)
{
  constexpr int kHalf = 127;
  const double cutoff = std::min(20000.0, 0.43 * rate) / rate;
  std::vector<double> taps(2 * kHalf + 1);
  double sum = 0.0;
  for (int k = -kHalf; k <= kHalf; ++k)
  {
    const double t = static_cast<double>(k);
    const double sinc = k == 0 ? 2.0 * cutoff : std::sin(2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
    const double phase = std::numbers::pi * (t + kHalf) / kHalf;
    const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
    taps[k + kHalf] = sinc * window;
    sum += taps[k + kHalf];
  }
  std::vector<double> y(x.size(), 0.0);
  for (std::size_t i = 0; i < x.size(); ++i)
  {
    double acc = 0.0;
    for (int k = -kHalf; k <= kHalf; ++k)
    {
      const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) - k;
      if (j >= 0 && j < static_cast<std::ptrdiff_t>(x.size()))
        acc += taps[k + kHalf] / sum * x[j];
    }
    y[i] = acc;
  }
  return y;
}

// Kick and snare hits driven 12 dB into a clipper, then through a converter's anti-alias
// filter: the flat tops become ringing with inter-sample peaks well above the samples. The
// snare's noise is shaped like a real snare's, falling off above 10 kHz.
inline StereoBuffer ClippedDrums(int frames, double rate, unsigned seed = 1)
{
  StereoBuffer b(frames);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  const int beat = static_cast<int>(0.25 * rate);
  const double pole = std::exp(-2.0 * std::numbers::pi * 10000.0 / rate);
  double shaped[2][2] = {};
  double phase = 0.0;
  for (int i = 0; i < frames; ++i)
  {
    const double t = (i % beat) / rate;
    const bool snare = (i / beat) % 2 == 1;
    const double kickHz = 50.0 + 120.0 * std::exp(-t * 30.0);
    phase += 2.0 * std::numbers::pi * kickHz / rate;
    const double kick = std::sin(phase) * std::exp(-t * 8.0);
    double hiss[2];
    for (int c = 0; c < 2; ++c)
    {
      shaped[c][0] = (1.0 - pole) * noise(rng) + pole * shaped[c][0];
      shaped[c][1] = (1.0 - pole) * shaped[c][0] + pole * shaped[c][1];
      hiss[c] = 3.0 * shaped[c][1];
    }
    const double hit = snare ? std::exp(-t * 20.0) : 0.0;
    const double l = 4.0 * (kick + 0.8 * hit * hiss[0] + 0.1 * hiss[0]);
    const double r = 4.0 * (0.9 * kick + 0.7 * hit * hiss[1] + 0.1 * hiss[1]);
    b.left[i] = std::clamp(l, -1.0, 1.0);
    b.right[i] = std::clamp(r, -1.0, 1.0);
  }
  b.left = AntiAlias(b.left, rate);
  b.right = AntiAlias(b.right, rate);
  return b;
}

// A naive (not band-limited) full-scale square wave, in opposite polarity on the right.
inline StereoBuffer Square(int frames, double rate, double hz)
{
  StereoBuffer b(frames);
  for (int i = 0; i < frames; ++i)
  {
    const double x = std::fmod(i * hz / rate, 1.0) < 0.5 ? 1.0 : -1.0;
    b.left[i] = x;
    b.right[i] = -x;
  }
  return b;
}

// A full-scale logarithmic sine sweep from 20 Hz to 20 kHz, a quarter turn apart on the right.
inline StereoBuffer Sweep(int frames, double rate)
{
  StereoBuffer b(frames);
  const double seconds = frames / rate;
  const double k = std::log(20000.0 / 20.0);
  for (int i = 0; i < frames; ++i)
  {
    const double t = i / rate;
    const double phase = 2.0 * std::numbers::pi * 20.0 * seconds / k * (std::exp(t / seconds * k) - 1.0);
    b.left[i] = std::sin(phase);
    b.right[i] = std::cos(phase);
  }
  return b;
}

// A quarter-rate sine sampled 45 degrees from its crests: every sample is +-1, the
// continuous signal peaks 3 dB higher between them.
inline StereoBuffer QuarterRateBetweenCrests(int frames)
{
  StereoBuffer b(frames);
  for (int i = 0; i < frames; ++i)
  {
    const double x = std::sqrt(2.0) * std::sin(std::numbers::pi / 2.0 * i + std::numbers::pi / 4.0);
    b.left[i] = x;
    b.right[i] = (i / 1000) % 2 == 0 ? x : -x;
  }
  return b;
}

// Random full-scale +-1 samples: the continuous signal overshoots its samples by several dB.
inline StereoBuffer RandomSigns(int frames, unsigned seed = 2)
{
  StereoBuffer b(frames);
  std::mt19937 rng(seed);
  for (int i = 0; i < frames; ++i)
  {
    b.left[i] = (rng() & 1u) ? 1.0 : -1.0;
    b.right[i] = (rng() & 1u) ? 1.0 : -1.0;
  }
  return b;
}

// Short full-scale bursts of a high sine with silence between them: the limiter has to
// catch each attack from rest.
inline StereoBuffer HighBursts(int frames, double rate)
{
  StereoBuffer b(frames);
  const int period = static_cast<int>(0.05 * rate);
  const int length = static_cast<int>(0.004 * rate);
  for (int i = 0; i < frames; ++i)
  {
    const int inPeriod = i % period;
    const double x = inPeriod < length ? std::sin(2.0 * std::numbers::pi * 11025.0 * i / rate + 0.7) : 0.0;
    b.left[i] = x;
    b.right[i] = 0.5 * x;
  }
  return b;
}

struct Material
{
  std::string name;
  StereoBuffer (*make)(int frames, double rate);
};

inline std::vector<Material> HotMaterials()
{
  return {
      {"clipped drums", [](int f, double r) { return ClippedDrums(f, r); }},
      {"square 1 kHz", [](int f, double r) { return Square(f, r, 1000.0); }},
      {"square 7 kHz", [](int f, double r) { return Square(f, r, 7000.0); }},
      {"sine sweep", [](int f, double r) { return Sweep(f, r); }},
      {"quarter-rate sine between crests", [](int f, double) { return QuarterRateBetweenCrests(f); }},
      {"random signs", [](int f, double) { return RandomSigns(f); }},
      {"high bursts", [](int f, double r) { return HighBursts(f, r); }},
  };
}

} // namespace elvarossine::dsp::testing
