// The host's state stream: saved from one instance, restored into a fresh one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/MemoryStream.h"

namespace elvtest {
namespace {

using elvarossine::host::MemoryStream;
using elvarossine::host::Vst3Ptr;

// Saves the plug-in's state from one instance and loads it into another, comparing parameters,
// bytes and audio. This helper takes a snapshot of all normalised values, host bypass included, in
// the order of the parameter list, so two snapshots can be compared position by position. Edits
// reach the first instance through a processed block or its set-up, and the saved bytes then go
// into a new stream for the second. Other tests feed in damaged streams and a hand-built plain
// list of values.
std::vector<double> AllNormalized(PluginSession& s) {
  std::vector<double> values;
  for (const auto& p : s.Instance().Parameters()) values.push_back(s.Controller()->getParamNormalized(p.id));
  return values;
}

// Values in the parameters' own units. Each differs from its default, so a parameter that the
// state drops cannot pass unnoticed by falling back to it.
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
  // Taken before SetState, to prove later that the restore changed something.
  const auto before = AllNormalized(restored);
  auto copy = MemoryStream::Create(saved->Bytes());
  ASSERT_EQ(restored.Instance().SetState(*copy.Get()), Steinberg::kResultOk);
  const auto expected = AllNormalized(original);
  const auto actual = AllNormalized(restored);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "parameter " << i;
  EXPECT_NE(before, actual) << "the edited values differ from the defaults";
  // Comparing the two instances would not notice an edit lost in both. This checks the restored
  // values against the edits themselves, converted to normalised.
  for (const auto& s : kEdited)
    EXPECT_NEAR(restored.Controller()->getParamNormalized(restored.Id(s.index)), restored.Normalized(s), 1e-9)
        << "parameter " << s.index;

  // Saving again must give the same bytes, so a project that is opened and saved unchanged keeps
  // an identical state.
  Vst3Ptr<MemoryStream> again;
  ASSERT_EQ(restored.Instance().GetState(again), Steinberg::kResultOk);
  EXPECT_EQ(again->Bytes(), saved->Bytes());
}

// The low ceiling on loud input would change the sound, so an output equal to the delayed input
// shows that the bypass took effect in the audio and not just in the controller.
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
  // The first 4800 samples, ten blocks of 480, are left out of the comparison. After them the
  // match must be exact.
  EXPECT_EQ(MaxDifference(rendered, Delayed(input, restored.Latency()), 4800, 9600), 0.0);
}

// The state stream of an instance with the kEdited values, as a host saves it.
std::vector<std::uint8_t> EditedState() {
  PluginSession original;
  Channels input = TestMusic(2, 512, 0.5), output;
  EXPECT_EQ(original.ProcessBlock(input, 0, 512, output, kEdited), Steinberg::kResultOk);
  Vst3Ptr<MemoryStream> saved;
  EXPECT_EQ(original.Instance().GetState(saved), Steinberg::kResultOk);
  return saved ? saved->Bytes() : std::vector<std::uint8_t>{};
}

TEST(State, DamagedStreamsAreRefusedWithoutHarm) {
  const auto bytes = EditedState();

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

// A stream that starts with the chunk's magic is a chunk: damage in its header is refused as a
// whole, even when the stream is long enough to be read as a plain parameter list.
TEST(State, DamagedChunkHeadersAreRefusedAndChangeNothing) {
  const auto bytes = EditedState();
  ASSERT_GT(bytes.size(), 24u);
  const auto nameLength = [&] {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + 20, 4);
    return n;
  }();
  const std::size_t countAt = 24 + static_cast<std::size_t>(nameLength) + 4;
  struct Damage {
    const char* what;
    std::size_t at;
    std::int32_t value;
  };
  const Damage damages[] = {{"negative name length", 20, -8},
                            {"name length past the end", 20, static_cast<std::int32_t>(bytes.size())},
                            {"negative value count", countAt, -1}};
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    PluginSession target;
    const auto before = AllNormalized(target);
    auto damaged = bytes;
    std::memcpy(damaged.data() + d.at, &d.value, 4);
    auto stream = MemoryStream::Create(damaged);
    EXPECT_EQ(target.Instance().Component()->setState(stream.Get()), Steinberg::kResultFalse);
    EXPECT_EQ(AllNormalized(target), before) << "nothing of the damaged state is applied";
  }
}

}  // namespace
}  // namespace elvtest

namespace elvtest {
namespace {

// A state written as the plain parameter list (45 values in their own units, then the host bypass
// flag) is read by the plain reader: values constrained as the plug-in constrains them.
TEST(State, PlainParameterListIsRead) {
  // Starts from a fresh instance's defaults in their own units, so that the list is complete and
  // only the entries changed below stand out.
  std::vector<double> values(kNumParams);
  PluginSession defaults;
  for (int i = 0; i < kNumParams; ++i) {
    const auto id = defaults.Id(i);
    values[static_cast<std::size_t>(i)] =
        defaults.Controller()->normalizedParamToPlain(id, defaults.Controller()->getParamNormalized(id));
  }
  values[kSmootherDepth] = 12.5;
  values[kNode1Freq] = 2000;
  values[kWidth] = -64;
  values[kWidthMode] = 1.6;        // a list value between its steps
  values[kLimiterCeiling] = 500;   // beyond the range
  values[kLimiterTruePeak] = 1;
  // The layout has no header and no padding: 45 doubles make 360 bytes, and the 4-byte flag brings
  // the total to 364. A struct would usually be padded to a multiple of 8, hence the separate
  // copies.
  std::vector<std::uint8_t> bytes(sizeof(double) * values.size() + 4);
  std::memcpy(bytes.data(), values.data(), sizeof(double) * values.size());
  const std::int32_t hostBypass = 1;
  std::memcpy(bytes.data() + sizeof(double) * values.size(), &hostBypass, 4);

  PluginSession target;
  auto stream = MemoryStream::Create(bytes);
  ASSERT_EQ(target.Instance().SetState(*stream.Get()), Steinberg::kResultOk);
  // Reads back through the controller, so the values checked are those a host would see after the
  // restore.
  auto plainOf = [&](int index) {
    const auto id = target.Id(index);
    return target.Controller()->normalizedParamToPlain(id, target.Controller()->getParamNormalized(id));
  };
  EXPECT_NEAR(plainOf(kSmootherDepth), 12.5, 1e-9);
  // The tolerance is wider than for the neighbours because the value is larger; 1e-6 on 2000 is
  // still only 5e-10 of it.
  EXPECT_NEAR(plainOf(kNode1Freq), 2000, 1e-6);
  EXPECT_NEAR(plainOf(kWidth), -64, 1e-9);
  // 1.6 lies between the steps 1 and 2 and must land on 2.
  EXPECT_EQ(plainOf(kWidthMode), 2.0);
  // 500 is held at the top of the range of -30 to 0 instead of making the whole list fail.
  EXPECT_NEAR(plainOf(kLimiterCeiling), 0.0, 1e-12);
  EXPECT_EQ(plainOf(kLimiterTruePeak), 1.0);
  // Shows that the flag behind the last double was read as well.
  EXPECT_EQ(target.Controller()->getParamNormalized(target.Id(kHostBypass)), 1.0);
}

}  // namespace
}  // namespace elvtest
