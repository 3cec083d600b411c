// What it costs to keep the editor open: the CPU time of the whole process (main thread, the GL
// rasteriser's threads and the audio thread) per wall-clock second, as "core %", while the editor
// sits in an X window driven by a host-like run loop that sleeps between its timers and events.
// Run it on a display with a software renderer, e.g.
//   xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/editor_cost_bench
// LP_NUM_THREADS defaults to 1 here (one rasteriser thread); set it to compare other counts.
// Cases: "audio:0" no audio and no mouse; "audio:1" audio flowing at real-time pace with
// programme-like material that keeps the analyzer and meters moving.

#include "plugin/Elvarossine.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <poll.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 512;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bool SameTuid(const TUID a, const FUID& b) { return std::memcmp(a, b.toTUID(), sizeof(TUID)) == 0; }

// A host's editor frame with a run loop as hosts run theirs: it sleeps in poll() until the next
// timer is due or the X connection has something, then calls the handlers.
class HostLoop : public IPlugFrame, public Linux::IRunLoop {
 public:
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (SameTuid(iid, IPlugFrame::iid) || SameTuid(iid, FUnknown::iid)) {
      *obj = static_cast<IPlugFrame*>(this);
    } else if (SameTuid(iid, Linux::IRunLoop::iid)) {
      *obj = static_cast<Linux::IRunLoop*>(this);
    } else {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

  tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* r) override {
    ViewRect copy = *r;
    view->onSize(&copy);
    return kResultTrue;
  }
  tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* h, Linux::FileDescriptor fd) override {
    mFds.push_back({h, fd});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* h) override {
    std::erase_if(mFds, [h](const Fd& f) { return f.handler == h; });
    return kResultOk;
  }
  tresult PLUGIN_API registerTimer(Linux::ITimerHandler* h, Linux::TimerInterval ms) override {
    const auto interval = std::chrono::milliseconds(std::max<Linux::TimerInterval>(1, ms));
    mTimers.push_back({h, interval, Clock::now() + interval});
    return kResultOk;
  }
  tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* h) override {
    std::erase_if(mTimers, [h](const Timer& t) { return t.handler == h; });
    return kResultOk;
  }

  void RunUntil(Clock::time_point end) {
    for (auto now = Clock::now(); now < end; now = Clock::now()) {
      auto wake = end;
      for (const Timer& t : mTimers)
        wake = std::min(wake, t.due);
      std::vector<pollfd> polls;
      for (const Fd& f : mFds)
        polls.push_back({f.fd, POLLIN, 0});
      // Rounded up: a wait cut to 0 ms would spin until the timer is due.
      const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
      if (poll(polls.data(), polls.size(), static_cast<int>(std::max<long long>(0, waitMs))) > 0)
        for (size_t i = 0; i < polls.size() && i < mFds.size(); ++i)
          if (polls[i].revents & POLLIN)
            mFds[i].handler->onFDIsSet(mFds[i].fd);
      now = Clock::now();
      for (size_t i = 0; i < mTimers.size(); ++i) {
        if (mTimers[i].due > now)
          continue;
        // A late timer is not called again to catch up, as in the hosts' loops.
        mTimers[i].due = std::max(mTimers[i].due + mTimers[i].interval, now);
        mTimers[i].handler->onTimer();
      }
    }
  }

 private:
  struct Fd {
    Linux::IEventHandler* handler;
    int fd;
  };
  struct Timer {
    Linux::ITimerHandler* handler;
    Clock::duration interval;
    Clock::time_point due;
  };
  std::vector<Fd> mFds;
  std::vector<Timer> mTimers;
};

// Blocks of 512 at 48 kHz on a thread of their own, each at the time it is due: noise bursts
// over a slow tone sweep, so the analyzer's readings and the meters keep changing.
class AudioThread {
 public:
  explicit AudioThread(IAudioProcessor& processor) : mProcessor(processor) {
    mThread = std::thread([this] { Run(); });
  }
  ~AudioThread() {
    mStop = true;
    mThread.join();
  }

 private:
  void Run() {
    std::vector<float> buffers[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float* channels[2] = {buffers[0].data(), buffers[1].data()};
    AudioBusBuffers bus;
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = data.numOutputs = 1;
    data.inputs = data.outputs = &bus;
    std::minstd_rand noise(7);
    std::uniform_real_distribution<float> uniform(-1.f, 1.f);
    const auto blockTime = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kBlock / kSampleRate));
    auto due = Clock::now();
    long long n = 0;
    double phase = 0.0;
    while (!mStop) {
      for (int i = 0; i < kBlock; ++i, ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        const double hz = 200.0 * std::pow(2.0, 4.0 * (0.5 + 0.5 * std::sin(0.4 * t)));
        phase += 2.0 * 3.141592653589793 * hz / kSampleRate;
        const float burst = std::fmod(t, 0.75) < 0.25 ? 0.25f : 0.02f;
        const float tone = 0.3f * static_cast<float>(std::sin(phase));
        buffers[0][static_cast<size_t>(i)] = tone + burst * uniform(noise);
        buffers[1][static_cast<size_t>(i)] = 0.8f * tone + burst * uniform(noise);
      }
      mProcessor.process(data);
      due += blockTime;
      std::this_thread::sleep_until(due);
    }
  }

  IAudioProcessor& mProcessor;
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

void BM_EditorOpen(benchmark::State& state) {
  const bool audio = state.range(0) != 0;
  const auto seconds = std::chrono::seconds(state.range(1));
  setenv("LP_NUM_THREADS", "1", 0);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no X display");
    return;
  }
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 880, 628, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);

  auto* plug = new Elvarossine(iplug::InstanceInfo{});
  static_cast<IComponent*>(plug)->initialize(nullptr);
  IAudioProcessor* processor = plug;
  ProcessSetup setup{kRealtime, kSample32, kBlock, kSampleRate};
  processor->setupProcessing(setup);
  static_cast<IComponent*>(plug)->setActive(true);
  processor->setProcessing(true);

  HostLoop loop;
  IPlugView* view = static_cast<IEditController*>(plug)->createView(ViewType::kEditor);
  view->setFrame(&loop);
  if (view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) != kResultTrue) {
    state.SkipWithError("the editor did not open");
  } else {
    // The first frames compile shaders and fill the caches; the figure is about staying open.
    loop.RunUntil(Clock::now() + std::chrono::seconds(1));
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
      std::unique_ptr<AudioThread> audioThread;
      const auto start = Clock::now();
      const double cpu0 = ProcessCpuSeconds();
      if (audio)
        audioThread = std::make_unique<AudioThread>(*processor);
      loop.RunUntil(start + seconds);
      audioThread.reset();
      cpu += ProcessCpuSeconds() - cpu0;
      wall += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["core %"] = 100.0 * cpu / wall;
    view->removed();
  }
  view->release();
  processor->setProcessing(false);
  static_cast<IComponent*>(plug)->setActive(false);
  static_cast<IComponent*>(plug)->terminate();
  processor->release();
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
}

BENCHMARK(BM_EditorOpen)
    ->ArgsProduct({{0, 1}, {10}})
    ->ArgNames({"audio", "seconds"})
    ->Iterations(1)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
