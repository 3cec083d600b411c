// Speed of the Limiter as a multiple of real time: stereo at 48 kHz, in the processing
// chain's chunks of 256 samples, on hot material that keeps it reducing all the time, and on
// the busy chain's programme material at the default threshold and ceiling, where it reduces
// only now and then.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchSimdLevel.h"
#include "bench/BusySignal.h"
#include "dsp/Limiter.h"
#include "dsp/TruePeakBlockEstimate.h"

namespace {

using elvarossine::dsp::Limiter;
using elvarossine::dsp::LimiterSettings;

// Before any benchmark runs (ELVAROSSINE_BENCH_SIMD, see bench/BenchSimdLevel.h).
const char* const kSimdLabel = elvarossine::bench::ApplyBenchSimdLevel();

constexpr double kRate = 48000.0;
constexpr int kChunk = 256;
constexpr int kChunks = 188; // about one second of audio per iteration

enum class Material
{
  kHotNoise,
  kProgramme
};

void RunLimiter(benchmark::State& state, LimiterSettings settings, bool meterTruePeak,
                Material material = Material::kHotNoise)
{
  auto limiter = std::make_unique<Limiter>();
  limiter->ApplySettings(settings);
  limiter->SetSampleRate(kRate);
  limiter->SetMeterTruePeak(meterTruePeak);

  std::mt19937 rng(7);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> source(2 * kChunk * kChunks);
  if (material == Material::kProgramme)
  {
    const std::vector<double> channels[2] = {elvarossine::bench::BusySignal(kChunk * kChunks, 1, kRate),
                                             elvarossine::bench::BusySignal(kChunk * kChunks, 2, kRate)};
    for (int c = 0; c < kChunks; ++c)
      for (int ch = 0; ch < 2; ++ch)
        std::copy_n(channels[ch].begin() + kChunk * c, kChunk, source.begin() + 2 * kChunk * c + kChunk * ch);
  }
  else
  {
    for (double& x : source)
      x = dist(rng);
  }
  std::vector<double> left(kChunk), right(kChunk), dryL(kChunk), dryR(kChunk);
  double* io[2] = {left.data(), right.data()};
  double* dry[2] = {dryL.data(), dryR.data()};
  float gr = 0.0f, peak = 0.0f;

  for (auto _ : state)
  {
    for (int c = 0; c < kChunks; ++c)
    {
      const double* chunk = source.data() + 2 * kChunk * c;
      std::copy(chunk, chunk + kChunk, left.begin());
      std::copy(chunk + kChunk, chunk + 2 * kChunk, right.begin());
      limiter->ApplySettings(settings);
      limiter->Process(io, io, 2, kChunk, dry);
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
    }
    limiter->TakeMeterValues(gr, peak);
    benchmark::DoNotOptimize(gr);
  }
  const double seconds = static_cast<double>(kChunk * kChunks) / kRate;
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(kSimdLabel);
}

void LimiterTruePeakHiQuality(benchmark::State& state)
{
  RunLimiter(state, {-12.0f, -1.0f, true, true}, false);
}

void LimiterTruePeakHiQualityEditorOpen(benchmark::State& state)
{
  // Only the last argument differs from the run above: the output's true peaks are estimated too,
  // for the meter.
  RunLimiter(state, {-12.0f, -1.0f, true, true}, true);
}

void LimiterTruePeakHiQualityProgramme(benchmark::State& state)
{
  RunLimiter(state, {0.0f, -2.0f, true, true}, false, Material::kProgramme);
}

void LimiterHiQuality(benchmark::State& state)
{
  RunLimiter(state, {-12.0f, -1.0f, true, false}, false);
}

void LimiterZeroLatency(benchmark::State& state)
{
  RunLimiter(state, {-12.0f, -1.0f, false, false}, false);
}

// The estimator alone, as the detection runs it: push one stereo frame, estimate.
void TruePeakEstimateStereo(benchmark::State& state)
{
  float filters[elvarossine::dsp::kTruePeakPhases][elvarossine::dsp::kTruePeakTaps];
  elvarossine::dsp::DesignTruePeakFilters(filters);
  elvarossine::dsp::PeakHistory histories[2];
  float states[2] = {};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> source(2 * 4096);
  for (float& x : source)
    x = dist(rng);
  float sink = 0.0f;
  for (auto _ : state)
  {
    for (int i = 0; i < 4096; ++i)
    {
      histories[0].Push(source[2 * i]);
      histories[1].Push(source[2 * i + 1]);
      sink += elvarossine::dsp::EstimateTruePeak(filters, histories, 2, states);
    }
    benchmark::DoNotOptimize(sink);
  }
  state.counters["x_realtime"] = benchmark::Counter(4096.0 / kRate, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(kSimdLabel);
}

// The block estimate the limiter runs on whole chunks: two channels' lines of 256 frames
// (plus the 31 samples of history before them) at once.
void TruePeakBlockEstimateStereo(benchmark::State& state)
{
  float filters[elvarossine::dsp::kTruePeakPhases][elvarossine::dsp::kTruePeakTaps];
  elvarossine::dsp::DesignTruePeakFilters(filters);
  constexpr int kFrames = 4096;
  constexpr int kBlock = 256;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> source[2];
  for (std::vector<float>& line : source)
  {
    line.resize(kFrames + elvarossine::dsp::kTruePeakTaps);
    for (float& x : line)
      x = dist(rng);
  }
  float states[2] = {};
  std::vector<float> estimates(kBlock);
  for (auto _ : state)
  {
    for (int i = 0; i < kFrames; i += kBlock)
    {
      const float* lines[2] = {source[0].data() + i, source[1].data() + i};
      elvarossine::dsp::EstimateTruePeaksOfLines(filters, lines, 2, kBlock, states, estimates.data());
      benchmark::DoNotOptimize(estimates.data());
    }
  }
  state.counters["x_realtime"] = benchmark::Counter(kFrames / kRate, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(kSimdLabel);
}

} // namespace

BENCHMARK(TruePeakEstimateStereo);
BENCHMARK(TruePeakBlockEstimateStereo);
BENCHMARK(LimiterTruePeakHiQuality)->Unit(benchmark::kMillisecond);
BENCHMARK(LimiterTruePeakHiQualityEditorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(LimiterTruePeakHiQualityProgramme)->Unit(benchmark::kMillisecond);
BENCHMARK(LimiterHiQuality)->Unit(benchmark::kMillisecond);
BENCHMARK(LimiterZeroLatency)->Unit(benchmark::kMillisecond);
