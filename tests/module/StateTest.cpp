// The host's state stream: saved from one instance, restored into a fresh one.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/MemoryStream.h"

namespace elvtest {
namespace {

using elvarossine::host::MemoryStream;
using elvarossine::host::Vst3Ptr;

std::vector<double> AllNormalized(PluginSession& s) {
  std::vector<double> values;
  for (const auto& p : s.Instance().Parameters()) values.push_back(s.Controller()->getParamNormalized(p.id));
  return values;
}

const std::vector<Setting> kEdited = {
    {kBypass, 1},          {kSmootherDepth, 37.5}, {kSmootherAttack, 3.21}, {kNode1Freq, 1234.5},
    {kNode6On, 0},         {kNode6Depth, 12.3},    {kWidth, -42},           {kWidthMode, 2},
    {kLimiterCeiling, -6.3}, {kLimiterTruePeak, 1}, {kLimiterLink, 1},       {kHostBypass, 1}};

TEST(State, RoundTripIntoAFreshInstanceGivesIdenticalParametersAndBytes) {
  PluginSession original;
  Channels input = TestMusic(2, 1024, 0.5), output;
  // The values arrive as a host sends them: through a processed block, with the controller kept in step.
  ASSERT_EQ(original.ProcessBlock(input, 0, 512, output, kEdited), Steinberg::kResultOk);
  Vst3Ptr<MemoryStream> saved;
  ASSERT_EQ(original.Instance().GetState(saved), Steinberg::kResultOk);
  ASSERT_FALSE(saved->Bytes().empty());

  PluginSession restored;
  const auto before = AllNormalized(restored);
  auto copy = MemoryStream::Create(saved->Bytes());
  ASSERT_EQ(restored.Instance().SetState(*copy.Get()), Steinberg::kResultOk);
  const auto expected = AllNormalized(original);
  const auto actual = AllNormalized(restored);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "parameter " << i;
  EXPECT_NE(before, actual) << "the edited values differ from the defaults";
  for (const auto& s : kEdited)
    EXPECT_NEAR(restored.Controller()->getParamNormalized(restored.Id(s.index)), restored.Normalized(s), 1e-9)
        << "parameter " << s.index;

  Vst3Ptr<MemoryStream> again;
  ASSERT_EQ(restored.Instance().GetState(again), Steinberg::kResultOk);
  EXPECT_EQ(again->Bytes(), saved->Bytes());
}

TEST(State, RestoredHostBypassPassesAudio) {
  PluginSession original({}, {{kLimiterCeiling, -12}, {kHostBypass, 1}});
  Vst3Ptr<MemoryStream> saved;
  Channels input = TestMusic(2, 4800 + 4800, 1.0), output;
  ASSERT_EQ(original.ProcessBlock(input, 0, 64, output), Steinberg::kResultOk);
  ASSERT_EQ(original.Instance().GetState(saved), Steinberg::kResultOk);

  PluginSession restored;
  auto copy = MemoryStream::Create(saved->Bytes());
  ASSERT_EQ(restored.Instance().SetState(*copy.Get()), Steinberg::kResultOk);
  const auto rendered = restored.Render(input, 480);
  EXPECT_EQ(MaxDifference(rendered, Delayed(input, restored.Latency()), 4800, 9600), 0.0);
}

TEST(State, DamagedStreamsAreRefusedWithoutHarm) {
  PluginSession original;
  Channels input = TestMusic(2, 512, 0.5), output;
  ASSERT_EQ(original.ProcessBlock(input, 0, 512, output, kEdited), Steinberg::kResultOk);
  Vst3Ptr<MemoryStream> saved;
  ASSERT_EQ(original.Instance().GetState(saved), Steinberg::kResultOk);
  const auto& bytes = saved->Bytes();

  PluginSession target;
  auto empty = MemoryStream::Create();
  EXPECT_NE(target.Instance().Component()->setState(empty.Get()), Steinberg::kResultOk);
  // Cut in the middle of the parameter values.
  auto cut = MemoryStream::Create(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  EXPECT_NE(target.Instance().Component()->setState(cut.Get()), Steinberg::kResultOk);
  auto three = MemoryStream::Create({1, 2, 3});
  EXPECT_NE(target.Instance().Component()->setState(three.Get()), Steinberg::kResultOk);
  EXPECT_NE(target.Instance().Component()->setState(nullptr), Steinberg::kResultOk);
  EXPECT_NE(target.Instance().Component()->getState(nullptr), Steinberg::kResultOk);
  for (double v : AllNormalized(target)) EXPECT_TRUE(v >= 0.0 && v <= 1.0);
  // Still usable.
  const auto rendered = target.Render(TestMusic(2, 2048, 0.5), 512);
  for (const auto& c : rendered)
    for (double x : c) ASSERT_TRUE(std::isfinite(x));
}

}  // namespace
}  // namespace elvtest
