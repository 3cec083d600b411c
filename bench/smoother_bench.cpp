// Speed of the Smoother stage as a multiple of real time: stereo at 48 kHz with
// a busy input (pink noise with a few tones), so every hop detects, designs and
// installs a kernel and the filter always crossfades between two kernels.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "dsp/SmootherEngine.h"

namespace {

using elvarossine::dsp::SmootherEngine;
using elvarossine::dsp::SmootherSettings;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Four seconds are 192000 frames, exactly 750 blocks of 256, so the benchmark loop reaches every
// sample before it wraps.
constexpr std::size_t kSeconds = 4;

// Three one-pole low-passes with different corners plus a direct share of the white noise add up
// to a slope close to pink; the three tones are then added as steady peaks. The seed makes the
// noise repeatable from run to run.
std::vector<double> BusySignal(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> white(0.0, 0.05);
  std::vector<double> x(n);
  double b0 = 0, b1 = 0, b2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = white(rng);
    b0 = 0.99765 * b0 + w * 0.0990460;
    b1 = 0.96300 * b1 + w * 0.2965164;
    b2 = 0.57000 * b2 + w * 1.0526913;
    const double t = static_cast<double>(i) / kRate;
    x[i] = b0 + b1 + b2 + w * 0.1848 + 0.2 * std::sin(2 * M_PI * 440.0 * t) +
           0.1 * std::sin(2 * M_PI * 3150.0 * t) + 0.05 * std::sin(2 * M_PI * 9000.0 * t);
  }
  return x;
}

SmootherSettings BusySettings() {
  SmootherSettings s;
  s.depth = 0.8f;
  for (auto& node : s.nodes) {
    node.thresholdDb = 2.0f;
  }
  return s;
}

void BM_SmootherStereo48k(benchmark::State& state) {
  const std::size_t n = kSeconds * static_cast<std::size_t>(kRate);
  const std::vector<double> left = BusySignal(n, 1);
  // Another seed makes the noise differ between the channels, while the tones stay identical in
  // both.
  const std::vector<double> right = BusySignal(n, 2);
  std::vector<double> l(kBlock), r(kBlock);
  auto engine = std::make_unique<SmootherEngine>();
  engine->SetSampleRate(kRate);
  const SmootherSettings settings = BusySettings();
  std::size_t pos = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    if (pos + kBlock > n) {
      pos = 0;
    }
    // Process works in place, so each block is copied out and the source stays intact for the next
    // pass.
    std::copy(left.begin() + pos, left.begin() + pos + kBlock, l.begin());
    std::copy(right.begin() + pos, right.begin() + pos + kBlock, r.begin());
    double* channels[2] = {l.data(), r.data()};
    engine->ApplySettings(settings);
    engine->Process(channels, channels, 2, kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    pos += kBlock;
    frames += kBlock;
  }
  // Seconds of audio per second of processing.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
  // 1 when the engine reports a kernel other than identity after the last block, a sign that the
  // input and settings gave it work to do.
  state.counters["designed"] = engine->IsKernelIdentity() ? 0.0 : 1.0;
}

BENCHMARK(BM_SmootherStereo48k)->MinTime(2.0);

}  // namespace

namespace {

// The heavy steps of one hop on their own, on an engine warmed up with the busy input.
std::unique_ptr<SmootherEngine> WarmEngine() {
  auto engine = std::make_unique<SmootherEngine>();
  engine->SetSampleRate(kRate);
  engine->ApplySettings(BusySettings());
  std::vector<double> l = BusySignal(48000, 3), r = BusySignal(48000, 4);
  // Runs 187 full blocks, 47872 of the 48000 frames; the last 128 do not fill a block and are left
  // out. The engine writes straight into l and r, which are not needed afterwards.
  for (std::size_t pos = 0; pos + kBlock <= l.size(); pos += kBlock) {
    double* channels[2] = {l.data() + pos, r.data() + pos};
    engine->Process(channels, channels, 2, kBlock);
  }
  return engine;
}

void BM_SmootherAnalyze(benchmark::State& state) {
  auto engine = WarmEngine();
  // No Process call comes between iterations, so no new audio arrives and the step is timed on its
  // own.
  for (auto _ : state) {
    engine->Analyze();
  }
}
BENCHMARK(BM_SmootherAnalyze);

void BM_SmootherDetect(benchmark::State& state) {
  auto engine = WarmEngine();
  // Analyze is not repeated here, so its cost stays out of the detection's figure.
  for (auto _ : state) {
    engine->Detect();
  }
}
BENCHMARK(BM_SmootherDetect);

void BM_SmootherDesignKernel(benchmark::State& state) {
  auto engine = WarmEngine();
  for (auto _ : state) {
    engine->DesignKernel();
  }
}
BENCHMARK(BM_SmootherDesignKernel);

void BM_SmootherInstallKernel(benchmark::State& state) {
  auto engine = WarmEngine();
  // Installs again without a new design in between, and without any audio run between two
  // installs.
  for (auto _ : state) {
    engine->InstallKernel();
  }
}
BENCHMARK(BM_SmootherInstallKernel);

}  // namespace
