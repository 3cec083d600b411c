// Several instances in one process, as a host with several inserts runs them.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "tests/module/ModuleTestSupport.h"

namespace elvtest {
namespace {

// A session rendered alone gives the reference; the same settings are then run with blocks of a
// differently set session in between. State shared between the two would show up as a difference.
TEST(Instances, ShareNothingWhileProcessingInTurn) {
  const int frames = 9600;
  const auto input = TestMusic(2, frames, 1.0);
  const std::vector<Setting> loud = {{kLimiterCeiling, -12}, {kSmootherDepth, 80}, {kWidth, 60}};
  PluginSession solo({}, loud);
  const auto expected = solo.Render(input, 480);

  PluginSession first({}, loud);
  PluginSession second({}, {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterActive, 0}});
  Channels outFirst, outSecond;
  for (int start = 0; start < frames; start += 480) {
    ASSERT_EQ(first.ProcessBlock(input, start, 480, outFirst), Steinberg::kResultOk);
    ASSERT_EQ(second.ProcessBlock(input, start, 480, outSecond), Steinberg::kResultOk);
  }
  // Exact equality is asked for, since both runs get the same input, settings and block size of
  // 480.
  EXPECT_EQ(MaxDifference(outFirst, expected, 0, frames), 0.0);
  // With its three stages switched off, the second session should return its input late by its
  // latency, apart from float rounding. The comparison starts at frame 4800, after ten blocks.
  EXPECT_LT(MaxDifference(outSecond, Delayed(input, second.Latency()), 4800, frames), kSinglePrecisionSlack);
}

TEST(Instances, ConstructedFromSeveralThreadsAtOnce) {
  // Construction is serialised inside the module; the host's context is only used on its main thread,
  // so the threads only construct, and the instances are initialised afterwards.
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  Steinberg::TUID cid;
  std::memcpy(cid, hosted->EffectClass().cid.data(), 16);
  auto* factory = hosted->GetModule().Factory();
  constexpr int kThreads = 4, kEach = 3;
  // Declared after hosted, so the components are released before the module goes. It has its full
  // size before the threads start, and each thread appends only to its own list, so no lock is
  // needed.
  std::vector<std::vector<elvarossine::host::Vst3Ptr<Vst::IComponent>>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        void* obj = nullptr;
        if (factory->createInstance(cid, Vst::IComponent_iid, &obj) == Steinberg::kResultOk)
          made[t].push_back(elvarossine::host::Vst3Ptr<Vst::IComponent>::Adopt(static_cast<Vst::IComponent*>(obj)));
      }
    });
  }
  // The lists may be read only once all threads have finished.
  for (auto& t : threads) t.join();
  auto* context = static_cast<Vst::IHostApplication*>(&hosted->Host());
  for (auto& list : made) {
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kEach));
    for (auto& component : list) {
      ASSERT_EQ(component->initialize(context), Steinberg::kResultOk);
      auto controller = elvarossine::host::QueryInterface<Vst::IEditController>(component.Get());
      ASSERT_TRUE(controller);
      // The 45 parameters of kNumParams and the host's bypass.
      EXPECT_EQ(controller->getParameterCount(), 46);
      component->terminate();
    }
  }
}

}  // namespace
}  // namespace elvtest
