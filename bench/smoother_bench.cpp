// Speed of the Smoother stage as a multiple of real time: stereo at 48 kHz with
// a busy input (pink noise with a few tones), so every hop detects, designs and
// installs a kernel and the filter always crossfades between two kernels.

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <vector>

#include "bench/BenchSimdLevel.h"
#include "bench/BusySignal.h"
#include "dsp/RealFft.h"
#include "dsp/SmootherEngine.h"
#include "dsp/SmootherFir.h"
#include "dsp/SmootherMath.h"

namespace {

using elvarossine::dsp::SmootherEngine;
using elvarossine::dsp::SmootherSettings;

std::vector<double> BusySignal(std::size_t n, unsigned seed) {
  return elvarossine::bench::BusySignal(n, seed, 48000.0);
}

// Before any benchmark runs (ELVAROSSINE_BENCH_SIMD, see bench/BenchSimdLevel.h).
const char* const kSimdLabel = elvarossine::bench::ApplyBenchSimdLevel();

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Four seconds are 192000 frames, exactly 750 blocks of 256, so the benchmark loop reaches every
// sample before it wraps.
constexpr std::size_t kSeconds = 4;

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
  state.counters["designed"] = engine->IsKernelIdentity() ? 0.0 : 1.0;
  state.SetLabel(kSimdLabel);
}

BENCHMARK(BM_SmootherStereo48k)->MinTime(2.0);

}  // namespace

namespace {

// The heavy steps of one hop on their own, on an engine warmed up with the busy input. Each
// runs once per hop of 128 samples, so its multiple of real time is how much faster than
// the audio it would keep up on its own.
void PerHop(benchmark::State& state) {
  state.SetLabel(kSimdLabel);
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(elvarossine::dsp::kSmootherHop) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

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
  for (auto _ : state) {
    engine->Analyze();
  }
  PerHop(state);
}
BENCHMARK(BM_SmootherAnalyze);

void BM_SmootherDetect(benchmark::State& state) {
  auto engine = WarmEngine();
  for (auto _ : state) {
    engine->Detect();
  }
  PerHop(state);
}
BENCHMARK(BM_SmootherDetect);

void BM_SmootherDesignKernel(benchmark::State& state) {
  auto engine = WarmEngine();
  for (auto _ : state) {
    engine->DesignKernel();
  }
  PerHop(state);
}
BENCHMARK(BM_SmootherDesignKernel);

void BM_SmootherInstallKernel(benchmark::State& state) {
  auto engine = WarmEngine();
  for (auto _ : state) {
    engine->InstallKernel();
  }
  PerHop(state);
}
BENCHMARK(BM_SmootherInstallKernel);

}  // namespace

namespace {

// The transcendental steps over a whole long spectrum, as Analyze and InstallKernel run them.
void BM_PowerToDb(benchmark::State& state) {
  std::vector<float> re(elvarossine::dsp::kSmootherLongBins), im(re.size()), out(re.size());
  for (std::size_t k = 0; k < re.size(); ++k) {
    re[k] = 0.001f * static_cast<float>(k % 97) - 0.03f;
    im[k] = 0.002f * static_cast<float>(k % 31) + 1e-6f;
  }
  for (auto _ : state) {
    elvarossine::dsp::PowerToDb(re.data(), im.data(), 1.0f / 768.0f, out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  PerHop(state);
}
BENCHMARK(BM_PowerToDb);

void BM_PolarToRect(benchmark::State& state) {
  std::vector<float> logMag(elvarossine::dsp::kSmootherLongBins), phase(logMag.size()), re(logMag.size()),
      im(logMag.size());
  for (std::size_t k = 0; k < logMag.size(); ++k) {
    logMag[k] = -0.002f * static_cast<float>(k % 113);
    phase[k] = 0.01f * static_cast<float>(k % 211) - 1.0f;
  }
  for (auto _ : state) {
    elvarossine::dsp::PolarToRect(logMag.data(), phase.data(), re.data(), im.data(), re.size());
    benchmark::DoNotOptimize(re.data());
    benchmark::DoNotOptimize(im.data());
  }
  PerHop(state);
}
BENCHMARK(BM_PolarToRect);

}  // namespace

namespace {

// The transforms on their own: the analysis runs one 2048-point and one 512-point forward
// transform per hop, the kernel design one forward and two inverse 2048-point transforms.

// One forward transform per iteration (run(fft, input, re, im)) of n samples of the busy signal.
template <class Fft, class Run>
void TimeForward(benchmark::State& state, std::size_t n, Run run) {
  auto fft = std::make_unique<Fft>();
  std::vector<float> x(n, 0.0f), re(n / 2 + 1), im(n / 2 + 1);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = static_cast<float>(BusySignal(1, static_cast<unsigned>(i))[0]);
  }
  for (auto _ : state) {
    run(*fft, x.data(), re.data(), im.data());
    benchmark::DoNotOptimize(re.data());
  }
  PerHop(state);
}

void BM_RealFft2048Forward(benchmark::State& state) {
  TimeForward<elvarossine::dsp::RealFft2048>(state, 2048, [](auto& fft, const float* x, float* re, float* im) {
    fft.Forward(x, re, im);
  });
}
BENCHMARK(BM_RealFft2048Forward);

void BM_RealFft512Forward(benchmark::State& state) {
  TimeForward<elvarossine::dsp::RealFft512>(state, 512, [](auto& fft, const float* x, float* re, float* im) {
    fft.Forward(x, re, im);
  });
}
BENCHMARK(BM_RealFft512Forward);

void BM_RealFft2048Inverse(benchmark::State& state) {
  auto fft = std::make_unique<elvarossine::dsp::RealFft2048>();
  std::vector<float> x(2048), re(1025), im(1025);
  for (std::size_t k = 0; k < re.size(); ++k) {
    re[k] = static_cast<float>(k % 17) * 0.1f;
    im[k] = static_cast<float>(k % 11) * -0.1f;
  }
  for (auto _ : state) {
    fft->Inverse(re.data(), im.data(), x.data());
    benchmark::DoNotOptimize(x.data());
  }
  PerHop(state);
}
BENCHMARK(BM_RealFft2048Inverse);

}  // namespace

namespace {

// The crossfading filter on its own: both channels over the runs into which the engine splits
// 256 samples when a kernel is installed on every hop (at hop position 95), in blocks of 256
// (arg 0) and of 64 (arg 1). Its multiple of real time counts the stereo audio it filters.
void BM_SmootherFirPair(benchmark::State& state) {
  using elvarossine::dsp::kFirOverread;
  using elvarossine::dsp::kFirTaps;
  static constexpr std::size_t kRuns256[] = {95, 128, 33};
  static constexpr std::size_t kRuns64[] = {64, 31, 33, 64, 31, 33};
  const bool small = state.range(0) != 0;
  const std::size_t* runs = small ? kRuns64 : kRuns256;
  const std::size_t runCount = small ? std::size(kRuns64) : std::size(kRuns256);
  constexpr std::size_t kSamples = 256;
  std::vector<float> history[2];
  for (unsigned c = 0; c < 2; ++c) {
    const std::vector<double> signal = BusySignal(kSamples + kFirTaps + kFirOverread, c + 5);
    history[c].assign(signal.begin(), signal.end());
  }
  std::vector<float> kernelA(kFirTaps), kernelB(kFirTaps), outA(kSamples), outB(kSamples);
  for (std::size_t m = 0; m < kFirTaps; ++m) {
    kernelA[m] = 0.001f * static_cast<float>(m % 37) - 0.01f;
    kernelB[m] = 0.002f * static_cast<float>(m % 23) - 0.02f;
  }
  for (auto _ : state) {
    for (unsigned c = 0; c < 2; ++c) {
      std::size_t from = 0;
      for (std::size_t r = 0; r < runCount; ++r) {
        elvarossine::dsp::FirRunPair(history[c].data() + from, kernelA.data(), kernelB.data(),
                                     outA.data(), outB.data(), runs[r]);
        from += runs[r];
      }
      benchmark::DoNotOptimize(outA.data());
      benchmark::DoNotOptimize(outB.data());
    }
  }
  state.SetLabel(kSimdLabel);
  state.counters["x_realtime"] = benchmark::Counter(static_cast<double>(kSamples) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SmootherFirPair)->Arg(0)->Arg(1)->ArgName("block64");

}  // namespace
