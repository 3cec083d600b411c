// Speed of the Width stage as a multiple of real time: stereo at 48 kHz, in the processing
// chain's chunks of 256 samples, with AUTO listening.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "dsp/WidthProcessor.h"

namespace {

using elvarossine::dsp::WidthMode;
using elvarossine::dsp::WidthProcessor;
using elvarossine::dsp::WidthSettings;

constexpr double kRate = 48000.0;
constexpr int kChunk = 256;
constexpr int kChunks = 188; // about one second of audio per iteration

void RunWidth(benchmark::State& state, WidthSettings settings)
{
  auto width = std::make_unique<WidthProcessor>();
  width->ApplySettings(settings);
  width->SetSampleRate(kRate);

  std::mt19937 rng(3);
  std::uniform_real_distribution<double> dist(-0.5, 0.5);
  // Within each chunk 256 left samples are followed by 256 right ones. Independent draws keep the
  // channels uncorrelated, so they differ and the stage has a side signal to work on.
  std::vector<double> source(2 * kChunk * kChunks);
  for (double& x : source)
    x = dist(rng);
  std::vector<double> left(kChunk), right(kChunk);
  double* io[2] = {left.data(), right.data()};

  for (auto _ : state)
  {
    for (int c = 0; c < kChunks; ++c)
    {
      const double* chunk = source.data() + 2 * kChunk * c;
      // Process overwrites left and right, so each chunk is copied in anew; otherwise the width
      // would be applied again to its own output.
      std::copy(chunk, chunk + kChunk, left.begin());
      std::copy(chunk + kChunk, chunk + 2 * kChunk, right.begin());
      // Both setters are called for each chunk, so their cost is part of the figure.
      width->SetMonoInput(false);
      width->ApplySettings(settings);
      width->Process(io, io, kChunk);
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
    }
  }
  // 48128 / 48000 is about 1.003 s of audio per iteration, which the counter relates to the
  // measured time.
  const double seconds = static_cast<double>(kChunk * kChunks) / kRate;
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void WidthWidenAuto(benchmark::State& state)
{
  RunWidth(state, {0.5f, elvarossine::dsp::kWidthModeAuto});
}

void WidthNarrowAuto(benchmark::State& state)
{
  // Same mode as the run above, with only the sign of the first setting turned.
  RunWidth(state, {-0.5f, elvarossine::dsp::kWidthModeAuto});
}

} // namespace

BENCHMARK(WidthWidenAuto)->Unit(benchmark::kMillisecond);
BENCHMARK(WidthNarrowAuto)->Unit(benchmark::kMillisecond);
