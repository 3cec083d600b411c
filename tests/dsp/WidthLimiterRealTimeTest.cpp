#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Limiter.h"
#include "dsp/WidthProcessor.h"
#include "tests/support/AllocationCounter.h"

namespace elvarossine::dsp {
namespace {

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

  alloc_count::Arm();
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
  EXPECT_EQ(alloc_count::Disarm(), 0u);
}

} // namespace
} // namespace elvarossine::dsp
