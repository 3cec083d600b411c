#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "dsp/Limiter.h"
#include "dsp/WidthProcessor.h"

// Counts every allocation made through the global operator new on the calling thread. The
// replacement is weak, so another test file of this executable may bring its own without a
// link conflict; the test below checks that this counter is the one in use.
namespace {
thread_local long tAllocations = 0;
}

__attribute__((weak)) void* operator new(std::size_t size)
{
  ++tAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}
__attribute__((weak)) void* operator new[](std::size_t size)
{
  ++tAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}
__attribute__((weak)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p) noexcept { std::free(p); }
__attribute__((weak)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
__attribute__((weak)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace elvarossine::dsp {
namespace {

int* volatile gProbe = nullptr;

bool CounterInUse()
{
  const long before = tAllocations;
  gProbe = new int(1); // kept in a volatile so the pair cannot be optimised away
  delete gProbe;
  gProbe = nullptr;
  return tAllocations != before;
}

TEST(WidthLimiterRealTimeTest, ProcessingOperationsAreNoexcept)
{
  Limiter* limiter = nullptr;
  WidthProcessor* width = nullptr;
  double** channels = nullptr;
  float value = 0.0f;
  static_assert(noexcept(limiter->Process(channels, channels, 2, 1, channels)));
  static_assert(noexcept(limiter->ProcessDelayOnly(channels, channels, 2, 1, nullptr)));
  static_assert(noexcept(limiter->ApplySettings(LimiterSettings{})));
  static_assert(noexcept(limiter->RestartDelayLine()));
  static_assert(noexcept(limiter->SilenceForLatency()));
  static_assert(noexcept(limiter->TakeMeterValues(value, value)));
  static_assert(noexcept(limiter->SetSampleRate(48000.0)));
  static_assert(noexcept(width->Process(channels, channels, 1)));
  static_assert(noexcept(width->ApplySettings(WidthSettings{})));
  static_assert(noexcept(width->Reset()));
  static_assert(noexcept(width->ClearState()));
  static_assert(noexcept(width->SetSampleRate(48000.0)));
  (void)limiter;
  (void)width;
  (void)channels;
}

TEST(WidthLimiterRealTimeTest, AudioThreadOperationsDoNotAllocate)
{
  if (!CounterInUse())
    GTEST_SKIP() << "another replacement of operator new is linked into this test program";

  // Everything the audio thread needs is made before counting starts.
  auto limiter = std::make_unique<Limiter>();
  auto width = std::make_unique<WidthProcessor>();
  std::vector<double> left(256, 0.0), right(256, 0.0), dryL(256), dryR(256);
  for (int i = 0; i < 256; ++i)
  {
    left[i] = (i % 7) * 0.3 - 0.9;
    right[i] = (i % 5) * 0.4 - 0.8;
  }
  double* io[2] = {left.data(), right.data()};
  double* dry[2] = {dryL.data(), dryR.data()};
  float gr = 0.0f, peak = 0.0f;

  const long before = tAllocations;
  limiter->SetMeterTruePeak(true);
  for (int block = 0; block < 40; ++block)
  {
    const bool alt = block % 10 < 5;
    limiter->ApplySettings({-12.0f, -1.0f, alt, !alt});
    limiter->Process(io, io, 2, 256, dry);
    limiter->ProcessDelayOnly(io, io, 2, 256, nullptr);
    limiter->TakeMeterValues(gr, peak);
    width->SetMonoInput(block % 3 == 0);
    width->ApplySettings({block % 2 ? 1.0f : -0.5f, static_cast<WidthMode>(block % 3)});
    width->Process(io, io, 256);
  }
  limiter->RestartDelayLine();
  limiter->SilenceForLatency();
  limiter->Reset();
  width->ClearState();
  width->Reset();
  EXPECT_EQ(tAllocations, before);
}

} // namespace
} // namespace elvarossine::dsp
