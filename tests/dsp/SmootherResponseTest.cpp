#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/SmootherEngine.h"
#include "tests/dsp/SmootherTestSignals.h"

using elvarossine::dsp::SmootherEngine;
using elvarossine::dsp::SmootherSettings;
using namespace smoother_test;

namespace {

constexpr double kRate = 48000.0;
constexpr double kToneHz = 1000.0;
constexpr std::size_t kLength = 3 * 48000;
constexpr std::size_t kMeasureFrom = 2 * 48000;

struct ToneRun {
  std::vector<double> dry, wet;
  std::unique_ptr<SmootherEngine> engine;
};

// A steady tone standing well out of pink noise, through the engine in place.
ToneRun ToneInPinkNoise(const SmootherSettings& settings, unsigned seed = 21) {
  ToneRun run;
  run.dry = PinkNoise(kLength, 0.1, seed);
  AddSine(run.dry, kToneHz, 0.2, kRate);
  run.wet = run.dry;
  std::vector<double> right = run.dry;
  run.engine = MakeEngine(settings, kRate);
  RunStereo(*run.engine, run.wet, right, 256);
  return run;
}

double ToneCutDb(const ToneRun& run) {
  const double before = ToneAmplitude(run.dry, kMeasureFrom, kLength, kToneHz, kRate);
  const double after = ToneAmplitude(run.wet, kMeasureFrom, kLength, kToneHz, kRate);
  return 20.0 * std::log10(before / after);
}

// Magnitude response of the kernel (oldest tap first) at n points around the circle.
std::vector<double> KernelMagnitude(const float* kernel, std::size_t n) {
  std::vector<double> mag(n);
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<double> sum = 0.0;
    for (std::size_t l = 0; l < 512; ++l) {
      const double phase = -2.0 * kPi * static_cast<double>(k * l % n) / static_cast<double>(n);
      sum += static_cast<double>(kernel[511 - l]) *
             std::complex<double>(std::cos(phase), std::sin(phase));
    }
    mag[k] = std::abs(sum);
  }
  return mag;
}

}  // namespace

TEST(SmootherResponse, ToneIsPulledDownAndNeighbouringNoiseLeftAlone) {
  const ToneRun run = ToneInPinkNoise(OneNodeSettings(1000.0f, 1.0f));
  const double cut = ToneCutDb(run);
  // Depth 1 asks for the full cut, which the detection limits to 20 dB per bin.
  EXPECT_GT(cut, 10.0);
  EXPECT_LT(cut, 20.5);
  // ... and what the signal shows is what the engine's kernel does at the tone.
  const float* kernel = run.engine->GetKernel();
  std::complex<double> response = 0.0;
  for (std::size_t l = 0; l < 512; ++l) {
    const double phase = -2.0 * kPi * kToneHz * static_cast<double>(l) / kRate;
    response += static_cast<double>(kernel[511 - l]) * std::complex<double>(std::cos(phase), std::sin(phase));
  }
  EXPECT_NEAR(cut, -20.0 * std::log10(std::abs(response)), 1.0);

  const auto dry = PowerSpectrum(run.dry, kMeasureFrom, kLength);
  const auto wet = PowerSpectrum(run.wet, kMeasureFrom, kLength);
  for (auto band : {std::pair{400.0, 700.0}, std::pair{1400.0, 2000.0}, std::pair{3000.0, 8000.0},
                    std::pair{50.0, 200.0}}) {
    const double change =
        BandPowerDb(dry, band.first, band.second, kRate) - BandPowerDb(wet, band.first, band.second, kRate);
    EXPECT_LT(std::fabs(change), 0.5) << band.first << " ... " << band.second << " Hz";
  }
}

TEST(SmootherResponse, CutScalesWithDepthBelowTheLimit) {
  // The detection hears the dry input, so the attenuation, and with it the cut
  // in dB, is proportional to the depth as long as no bin meets the 20 dB limit.
  const double small = ToneCutDb(ToneInPinkNoise(OneNodeSettings(1000.0f, 0.05f)));
  const double twice = ToneCutDb(ToneInPinkNoise(OneNodeSettings(1000.0f, 0.1f)));
  EXPECT_GT(small, 1.0);
  EXPECT_NEAR(twice / small, 2.0, 0.15);

  // Node depth and overall depth multiply.
  SmootherSettings half = OneNodeSettings(1000.0f, 0.2f);
  half.nodes[0].depth = 0.5f;
  const double viaNode = ToneCutDb(ToneInPinkNoise(half));
  EXPECT_NEAR(viaNode / twice, 1.0, 0.05);
}

TEST(SmootherResponse, NodeAwayFromTheToneLeavesItAlone) {
  const double cut = ToneCutDb(ToneInPinkNoise(OneNodeSettings(8000.0f, 1.0f)));
  EXPECT_LT(std::fabs(cut), 0.3);
}

TEST(SmootherResponse, DeltaIsWhatTheSmootherRemoves) {
  const ToneRun run = ToneInPinkNoise(OneNodeSettings(1000.0f, 1.0f));
  std::vector<double> delta(kLength);
  for (std::size_t i = 0; i < kLength; ++i) {
    delta[i] = run.dry[i] - run.wet[i];
  }
  // Dry minus smoothed holds the tone (most of it, since the cut is deep) and
  // hardly any of the noise away from it.
  const double tone = ToneAmplitude(run.dry, kMeasureFrom, kLength, kToneHz, kRate);
  const double removed = ToneAmplitude(delta, kMeasureFrom, kLength, kToneHz, kRate);
  EXPECT_GT(removed, 0.7 * tone);
  const auto dryPower = PowerSpectrum(run.dry, kMeasureFrom, kLength);
  const auto deltaPower = PowerSpectrum(delta, kMeasureFrom, kLength);
  EXPECT_LT(BandPowerDb(deltaPower, 3000.0, 8000.0, kRate),
            BandPowerDb(dryPower, 3000.0, 8000.0, kRate) - 25.0);
  EXPECT_LT(BandPowerDb(deltaPower, 100.0, 500.0, kRate),
            BandPowerDb(dryPower, 100.0, 500.0, kRate) - 25.0);
}

TEST(SmootherResponse, InstalledKernelIsMinimumPhaseAndNeverBoosts) {
  const ToneRun run = ToneInPinkNoise(OneNodeSettings(1000.0f, 1.0f));
  ASSERT_FALSE(run.engine->IsKernelIdentity());
  const float* kernel = run.engine->GetKernel();
  const std::size_t n = 8192;
  const auto mag = KernelMagnitude(kernel, n);
  double maxDb = -1e9;
  double minDb = 1e9;
  double meanLog = 0.0;
  for (double m : mag) {
    maxDb = std::max(maxDb, 20.0 * std::log10(m));
    minDb = std::min(minDb, 20.0 * std::log10(m));
    meanLog += std::log(m);
  }
  meanLog /= static_cast<double>(n);
  // The design only cuts; the truncation to 512 taps leaves small ripples.
  for (std::size_t k = 0; k < 1025; ++k) {
    ASSERT_LE(run.engine->GetDesignedLogMagnitude()[k], 1e-5f) << k;
  }
  EXPECT_LE(maxDb, 0.5);
  EXPECT_LT(minDb, -10.0);
  // Jensen: for a minimum-phase filter the first tap's log magnitude equals the
  // mean log magnitude of its response; zeros outside the unit circle would make
  // the first tap smaller.
  EXPECT_NEAR(std::log(std::fabs(kernel[511])), meanLog, 0.01);
  // Most of the energy comes first.
  double early = 0.0, total = 0.0;
  for (std::size_t l = 0; l < 512; ++l) {
    const double e = static_cast<double>(kernel[511 - l]) * kernel[511 - l];
    total += e;
    if (l < 64) {
      early += e;
    }
  }
  EXPECT_GT(early / total, 0.95);
}
