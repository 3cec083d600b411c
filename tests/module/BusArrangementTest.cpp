// Channel configurations: exactly 1-1, 1-2 and 2-2.
#include <gtest/gtest.h>

#include "tests/module/ModuleTestSupport.h"

namespace elvtest {
namespace {

namespace Arr = Vst::SpeakerArr;

// The name is the channel counts as input-output, so "1-2" is mono in and stereo out; it labels
// the case in test output.
struct Arrangement {
  Vst::SpeakerArrangement input;
  Vst::SpeakerArrangement output;
  const char* name;
};

void PrintTo(const Arrangement& a, std::ostream* os) { *os << a.name; }

class AcceptedArrangement : public ::testing::TestWithParam<Arrangement> {};

TEST_P(AcceptedArrangement, IsTakenAndProcessed) {
  const auto a = GetParam();
  // All stages off: the output is the input, channel for channel, the missing one copied from the first.
  PluginSession session({.input = a.input, .output = a.output},
                        {{kSmootherActive, 0}, {kWidthActive, 0}, {kLimiterActive, 0}});
  // Zero stands for no speakers and equals none of the offered arrangements, so a call that
  // reports success without filling in the value is caught below.
  Vst::SpeakerArrangement in = 0, out = 0;
  EXPECT_EQ(session.Instance().Processor()->getBusArrangement(Vst::kInput, 0, in), Steinberg::kResultOk);
  EXPECT_EQ(session.Instance().Processor()->getBusArrangement(Vst::kOutput, 0, out), Steinberg::kResultOk);
  EXPECT_EQ(in, a.input);
  EXPECT_EQ(out, a.output);

  // The comparison leaves out the first 4800 samples and covers the 2000 after them.
  const int frames = 4800 + 2000;
  const auto input = TestMusic(ChannelCount(a.input), frames, 0.5);
  const auto output = session.Render(input, 500);
  ASSERT_EQ(static_cast<int>(output.size()), ChannelCount(a.output));
  // The output lags the input by the reported latency, so the comparison has to shift by it.
  const int d = session.Latency();
  for (int c = 0; c < ChannelCount(a.output); ++c) {
    // An output channel without its own input takes the last one there is: in 1-2, output 1 is
    // compared with input min(1, 0) = 0.
    const auto& source = input[std::min<std::size_t>(c, input.size() - 1)];
    // Output sample i must equal input sample i - d: with d = 100, output 4800 is compared with
    // input 4700. Should the latency reach past i, silence is expected because no input has come
    // through yet.
    for (int i = 4800; i < frames; ++i)
      ASSERT_NEAR(output[c][i], i >= d ? source[i - d] : 0.0, kSinglePrecisionSlack) << "channel " << c << " sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Offered, AcceptedArrangement,
                         ::testing::Values(Arrangement{Arr::kMono, Arr::kMono, "1-1"},
                                           Arrangement{Arr::kMono, Arr::kStereo, "1-2"},
                                           Arrangement{Arr::kStereo, Arr::kStereo, "2-2"}));

class RefusedArrangement : public ::testing::TestWithParam<Arrangement> {};

TEST_P(RefusedArrangement, IsRefusedAndTheCurrentOneStays) {
  const auto a = GetParam();
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  auto* processor = hosted->Instance().Processor();
  // Sets 1-2 first, which is not among the refused cases, so a wrongly accepted request would
  // change what is read back.
  ASSERT_EQ(hosted->Instance().SetBusArrangements(Arr::kMono, Arr::kStereo), Steinberg::kResultOk);
  // Copied into locals because setBusArrangements takes pointers to non-const values.
  Vst::SpeakerArrangement in = a.input, out = a.output;
  // The refusal has to be kResultFalse exactly, and the two queries below show that nothing was
  // half applied, such as a new input with the old output.
  EXPECT_EQ(processor->setBusArrangements(&in, 1, &out, 1), Steinberg::kResultFalse);
  Vst::SpeakerArrangement nowIn = 0, nowOut = 0;
  processor->getBusArrangement(Vst::kInput, 0, nowIn);
  processor->getBusArrangement(Vst::kOutput, 0, nowOut);
  EXPECT_EQ(nowIn, Arr::kMono);
  EXPECT_EQ(nowOut, Arr::kStereo);
}

INSTANTIATE_TEST_SUITE_P(NotOffered, RefusedArrangement,
                         ::testing::Values(Arrangement{Arr::kStereo, Arr::kMono, "2-1"},
                                           Arrangement{Arr::kEmpty, Arr::kStereo, "0-2"},
                                           Arrangement{Arr::kStereo, Arr::kEmpty, "2-0"},
                                           Arrangement{Arr::k30Cine, Arr::k30Cine, "3-3"},
                                           Arrangement{Arr::kStereo, Arr::k51, "2-6"},
                                           Arrangement{Arr::k51, Arr::k51, "6-6"}));

TEST(BusArrangement, WrongNumberOfBusesIsRefused) {
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  auto* processor = hosted->Instance().Processor();
  Vst::SpeakerArrangement two[2] = {Arr::kStereo, Arr::kStereo};
  Vst::SpeakerArrangement one = Arr::kStereo;
  // The arrangements themselves are fine and the arrays are as long as announced, so the number of
  // buses is the one reason to refuse.
  EXPECT_EQ(processor->setBusArrangements(two, 2, &one, 1), Steinberg::kResultFalse);
  EXPECT_EQ(processor->setBusArrangements(&one, 1, two, 2), Steinberg::kResultFalse);
  // One input bus is announced without an array. The exact code is left open, as long as it is not
  // success.
  EXPECT_NE(processor->setBusArrangements(nullptr, 1, &one, 1), Steinberg::kResultOk);
  Vst::SpeakerArrangement arr = 0;
  // There is one output bus, index 0, so index 1 is the first invalid one.
  EXPECT_NE(processor->getBusArrangement(Vst::kOutput, 1, arr), Steinberg::kResultOk);
}

}  // namespace
}  // namespace elvtest
