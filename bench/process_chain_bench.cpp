// Speed of the whole processing chain through the plug-in's VST3 processor, as a multiple of
// real time at 48 kHz stereo (the "x realtime" counter), with the default settings and with
// every stage busy: Smoother Depth 100 and Node 4 Threshold 3 (a kernel designed on every
// hop), Width 50, True Peak and Hi-Quality on.
//
// ELVAROSSINE_BENCH_SIMD=1 (SSE2), 2 (AVX), 3 (AVX2) or 4 (AVX-512) runs the DSP with that
// instruction set, or the best one the machine has below it; the label names the set that ran.

#include "plugin/Elvarossine.h"

#include "bench/BenchSimdLevel.h"
#include "bench/BusySignal.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kSampleRate = 48000.0;

void SetBusy(Elvarossine& plug) {
  plug.GetParam(kSmootherDepth)->Set(100.0);
  plug.GetParam(kNode4Threshold)->Set(3.0);
  plug.GetParam(kWidth)->Set(50.0);
  plug.GetParam(kLimiterTruePeak)->Set(1.0);
  plug.GetParam(kLimiterHiQuality)->Set(1.0);
}

void BM_ProcessChain(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  const bool is64 = state.range(1) != 0;
  const bool busy = state.range(2) != 0;
  state.SetLabel(elvarossine::bench::ApplyBenchSimdLevel());
  auto* plug = new Elvarossine(iplug::InstanceInfo{});
  IAudioProcessor* processor = plug;
  static_cast<IComponent*>(plug)->initialize(nullptr);
  if (busy)
    SetBusy(*plug);
  ProcessSetup setup{kRealtime, is64 ? kSample64 : kSample32, frames, kSampleRate};
  processor->setupProcessing(setup);
  static_cast<IComponent*>(plug)->setActive(true);
  processor->setProcessing(true);

  std::vector<double> d[2] = {std::vector<double>(static_cast<size_t>(frames)), std::vector<double>(static_cast<size_t>(frames))};
  std::vector<float> f[2] = {std::vector<float>(static_cast<size_t>(frames)), std::vector<float>(static_cast<size_t>(frames))};
  double* dp[2] = {d[0].data(), d[1].data()};
  float* fp[2] = {f[0].data(), f[1].data()};
  AudioBusBuffers bus;
  bus.numChannels = 2;
  if (is64)
    bus.channelBuffers64 = dp;
  else
    bus.channelBuffers32 = fp;
  ProcessData data;
  data.processMode = kRealtime;
  data.symbolicSampleSize = is64 ? kSample64 : kSample32;
  data.numSamples = frames;
  data.numInputs = data.numOutputs = 1;
  data.inputs = data.outputs = &bus; // in place, as many hosts do

  // A second of programme-like material (pink noise with steady tones, so the Smoother has
  // something to cut on every hop), fed block by block (copied in: processing is in place).
  const int sourceFrames = static_cast<int>(kSampleRate);
  const std::vector<double> source[2] = {
      elvarossine::bench::BusySignal(static_cast<std::size_t>(sourceFrames), 1, kSampleRate),
      elvarossine::bench::BusySignal(static_cast<std::size_t>(sourceFrames), 2, kSampleRate)};

  long long n = 0;
  int pos = 0;
  for (auto _ : state) {
    if (pos + frames > sourceFrames)
      pos = 0;
    // Only the buffers of the sample size in use are filled, as a host fills only those.
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < frames; ++i) {
        const double x = source[c][static_cast<size_t>(pos + i)];
        if (is64)
          d[c][static_cast<size_t>(i)] = x;
        else
          f[c][static_cast<size_t>(i)] = static_cast<float>(x);
      }
    pos += frames;
    processor->process(data);
    benchmark::DoNotOptimize(d[0][0]);
    benchmark::DoNotOptimize(f[0][0]);
    n += frames;
  }
  state.counters["x realtime"] = benchmark::Counter(static_cast<double>(n) / kSampleRate, benchmark::Counter::kIsRate);
  processor->setProcessing(false);
  static_cast<IComponent*>(plug)->setActive(false);
  static_cast<IComponent*>(plug)->terminate();
  processor->release();
}

BENCHMARK(BM_ProcessChain)
    ->ArgsProduct({{64, 512}, {0, 1}, {0, 1}})
    ->ArgNames({"frames", "64bit", "busy"})
    ->MinTime(1.0);

} // namespace
