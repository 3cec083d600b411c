#include "tools/render/ExampleSignal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace elvarossine::render {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBeatSeconds = 0.5;  // 120 BPM
constexpr double kChordSeconds = 2.0;
constexpr double kTargetPeak = 0.966;  // about -0.3 dBFS
constexpr int kHarmonics = 10;
constexpr double kResonanceHz = 2500.0;
constexpr double kResonanceGainDb = 14.0;
constexpr double kResonanceQ = 9.0;

// Small deterministic noise source.
class Noise {
 public:
  double Next() {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    return static_cast<double>(mState >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  std::uint64_t mState = 0x9E3779B97F4A7C15ull;
};

// A peaking equaliser section (direct form I).
class Peak {
 public:
  Peak(double sampleRate, double hz, double gainDb, double q) {
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = kTwoPi * hz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    mB0 = (1.0 + alpha * a) / a0;
    mB1 = -2.0 * std::cos(w) / a0;
    mB2 = (1.0 - alpha * a) / a0;
    mA1 = -2.0 * std::cos(w) / a0;
    mA2 = (1.0 - alpha / a) / a0;
  }
  double Process(double x) {
    const double y = mB0 * x + mB1 * mX1 + mB2 * mX2 - mA1 * mY1 - mA2 * mY2;
    mX2 = mX1;
    mX1 = x;
    mY2 = mY1;
    mY1 = y;
    return y;
  }

 private:
  double mB0, mB1, mB2, mA1, mA2;
  double mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
};

// Am, F, C, G as fundamental frequencies (bass note, then the triad an octave up).
constexpr std::array<std::array<double, 4>, 4> kChords = {{
    {110.00, 220.00, 261.63, 329.63},
    {87.31, 174.61, 220.00, 261.63},
    {130.81, 261.63, 329.63, 392.00},
    {98.00, 196.00, 246.94, 293.66},
}};

double Saw(double phase) {
  // Band-limited: a handful of harmonics of falling amplitude.
  double s = 0.0;
  for (int k = 1; k <= kHarmonics; ++k) s += std::sin(kTwoPi * k * phase) / k;
  return s;
}

}  // namespace

std::vector<std::vector<double>> MakeExampleSignal(double sampleRate, double seconds) {
  const auto frames = static_cast<std::size_t>(std::max(0.0, std::round(sampleRate * seconds)));
  std::vector<std::vector<double>> out(2, std::vector<double>(frames, 0.0));
  Noise noise;
  Peak resonanceL(sampleRate, kResonanceHz, kResonanceGainDb, kResonanceQ);
  Peak resonanceR(sampleRate, kResonanceHz, kResonanceGainDb, kResonanceQ);
  double hatState = 0.0;

  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const auto chordIndex = static_cast<std::size_t>(t / kChordSeconds) % kChords.size();
    const double inChord = std::fmod(t, kChordSeconds);
    const double chordEnv = std::min(1.0, inChord / 0.02) * (0.55 + 0.45 * std::exp(-inChord * 1.5));
    double left = 0.0, right = 0.0;
    for (std::size_t v = 0; v < 4; ++v) {
      const double hz = kChords[chordIndex][v];
      // A slight detune between the sides gives the chord some width.
      left += Saw(hz * t) * (v == 0 ? 0.35 : 0.18);
      right += Saw(hz * 1.003 * t) * (v == 0 ? 0.35 : 0.18);
    }
    left = resonanceL.Process(left * chordEnv * 0.5);
    right = resonanceR.Process(right * chordEnv * 0.5);

    const double inBeat = std::fmod(t, kBeatSeconds);
    const auto beat = static_cast<long>(t / kBeatSeconds);
    // Kick on every beat: a sine falling from 120 Hz to 45 Hz (the phase is the integral of
    // 45 + 75 e^(-30 t)) with a fast decay.
    const double kickPhase = 45.0 * inBeat + 75.0 * (1.0 - std::exp(-inBeat * 30.0)) / 30.0;
    const double kick = std::sin(kTwoPi * kickPhase) * std::exp(-inBeat * 9.0) * 0.9;
    // Snare on beats 2 and 4: noise and a tone.
    double snare = 0.0;
    if (beat % 2 == 1) snare = (noise.Next() * 0.5 + std::sin(kTwoPi * 190.0 * inBeat) * 0.3) * std::exp(-inBeat * 22.0);
    // Hi-hat on eighths: differentiated noise, very short.
    const double inEighth = std::fmod(t, kBeatSeconds / 2.0);
    const double n = noise.Next();
    const double hat = (n - hatState) * 0.5 * std::exp(-inEighth * 90.0);
    hatState = n;

    out[0][i] = left + kick + snare * 1.1 + hat * 0.6;
    out[1][i] = right + kick + snare * 0.9 + hat * 1.0;
  }

  double peak = 0.0;
  for (const auto& channel : out)
    for (double x : channel) peak = std::max(peak, std::abs(x));
  if (peak > 0.0)
    for (auto& channel : out)
      for (double& x : channel) x *= kTargetPeak / peak;
  return out;
}

}  // namespace elvarossine::render
