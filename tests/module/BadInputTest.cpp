// What a careless or faulty host may send: answered without a crash and with VST3's result codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/Utf16.h"

namespace elvtest {
namespace {

using elvarossine::host::AudioBuffers;
using elvarossine::host::ParameterChanges;

// The last two are the largest signed and unsigned 32-bit values. The host bypass has an
// identifier that is known only at run time, so the test skips it should it be in this list.
constexpr Vst::ParamID kUnknownIds[] = {45, 46, 1000, 0x7FFFFFFF, 0xFFFFFFFF};

// Two codes count as a refusal, so the tests do not depend on which of them the plug-in picks.
bool IsRefusal(Steinberg::tresult r) {
  return r == Steinberg::kResultFalse || r == Steinberg::kInvalidArgument;
}

// Reads the outputs through GetOutput as doubles, whatever the buffers' own sample size. Without
// output channels there is nothing to check and the answer is true.
bool AllFinite(AudioBuffers& buffers, int frames) {
  std::vector<double> out(static_cast<std::size_t>(frames));
  for (int c = 0; c < buffers.OutputChannels(); ++c) {
    buffers.GetOutput(c, out.data(), frames);
    for (double x : out)
      if (!std::isfinite(x)) return false;
  }
  return true;
}

TEST(BadInput, UnknownParameterIdentifiersAreRefused) {
  PluginSession session;
  auto* controller = session.Controller();
  Vst::ParameterInfo info{};
  EXPECT_TRUE(IsRefusal(controller->getParameterInfo(-1, info)));
  // Valid indices run from 0 to the count less one, so the count itself is the first one past the
  // end.
  EXPECT_TRUE(IsRefusal(controller->getParameterInfo(controller->getParameterCount(), info)));
  EXPECT_TRUE(IsRefusal(controller->getParameterInfo(1 << 30, info)));
  const Vst::ParamID bypassId = session.Id(kHostBypass);
  for (Vst::ParamID id : kUnknownIds) {
    if (id == bypassId) continue;
    SCOPED_TRACE(id);
    Vst::String128 text{};
    EXPECT_TRUE(IsRefusal(controller->getParamStringByValue(id, 0.5, text)));
    Vst::String128 value{};
    // The text is a plain number, so that a refusal comes from the identifier and not from
    // unreadable text.
    elvarossine::host::Utf8ToUtf16("1", value, 128);
    Vst::ParamValue normalized = 0.0;
    EXPECT_TRUE(IsRefusal(controller->getParamValueByString(id, value, normalized)));
    EXPECT_TRUE(IsRefusal(controller->setParamNormalized(id, 0.5)));
    // Asked right after an attempt to set 0.5, so this also shows that the refused value was not
    // kept.
    EXPECT_EQ(controller->getParamNormalized(id), 0.0);
    // The two conversions return a number and no result code, so they cannot refuse; the test asks
    // just for a finite answer.
    const double plain = controller->normalizedParamToPlain(id, 0.5);
    const double back = controller->plainParamToNormalized(id, 0.5);
    EXPECT_TRUE(std::isfinite(plain));
    EXPECT_TRUE(std::isfinite(back));
  }
}

TEST(BadInput, ControllerValuesOutsideZeroToOneAreClamped) {
  PluginSession session;
  auto* controller = session.Controller();
  // The braces turn the enumerators into plain int, which gives the list a single element type.
  for (int index : {int{kLimiterCeiling}, int{kNode1Freq}, int{kWidthMode}, int{kLimiterTruePeak}}) {
    SCOPED_TRACE(index);
    const auto id = session.Id(index);
    // Out-of-range values are accepted and clamped, not refused: 1.5 reads back as exactly 1.0 and
    // -0.5 as exactly 0.0.
    EXPECT_EQ(controller->setParamNormalized(id, 1.5), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParamNormalized(id), 1.0);
    EXPECT_EQ(controller->setParamNormalized(id, -0.5), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParamNormalized(id), 0.0);
    // NaN has no nearest limit, so for these values neither the result code nor the exact outcome
    // is fixed, just that the stored value stays in range.
    for (double weird : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
      controller->setParamNormalized(id, weird);
      const double now = controller->getParamNormalized(id);
      // Comparisons with NaN are false, so a stored NaN fails here too.
      EXPECT_TRUE(now >= 0.0 && now <= 1.0) << "value after " << weird << ": " << now;
    }
    Vst::String128 text{};
    // The display functions take their value from the caller, past the clamping in
    // setParamNormalized, so they are tried with bad values separately.
    EXPECT_EQ(controller->getParamStringByValue(id, 7.0, text), Steinberg::kResultOk);
    EXPECT_EQ(controller->getParamStringByValue(id, -7.0, text), Steinberg::kResultOk);
    EXPECT_TRUE(std::isfinite(controller->normalizedParamToPlain(id, 7.0)));
  }
}

TEST(BadInput, ProcessedChangesOutsideZeroToOneOrForUnknownIdsAreHarmless) {
  PluginSession session;
  const int frames = 512;
  // Longer than one block, because the ordinary block at the end reads on from sample 512.
  const auto input = TestMusic(2, frames * 4, 0.8);
  Channels output;
  auto changes = ParameterChanges::Create();
  AudioBuffers buffers(2, 2, frames, Vst::kSample64);
  for (int c = 0; c < 2; ++c) buffers.SetInput(c, input[c].data(), frames);
  // The unknown identifiers travel in the same list as the real parameters, so they must not keep
  // the rest of the block from being processed.
  for (Vst::ParamID id : kUnknownIds) changes->Add(id, 0.5);
  for (int index : {int{kBypass}, int{kLimiterCeiling}, int{kWidthMode}, int{kSmootherAttack}}) {
    // Three points in rising order, at samples 0, 100 and 200: too high, too low and not a number.
    // NaN comes last, so it is the final value the block carries for these parameters.
    changes->Add(session.Id(index), 3.0, 0);
    changes->Add(session.Id(index), -2.0, 100);
    changes->Add(session.Id(index), std::numeric_limits<double>::quiet_NaN(), 200);
  }
  // Valid positions in this block are 0 to 511. The two points lie at -10 and 1024, with ordinary
  // values, so the position is the one thing wrong with them.
  changes->Add(session.Id(kNode1Freq), 0.5, -10);     // before the block
  changes->Add(session.Id(kNode1Q), 0.5, frames * 2);  // after it
  auto& data = buffers.Data(frames, Vst::kOffline, changes.Get());
  EXPECT_EQ(session.Instance().Process(data), Steinberg::kResultOk);
  EXPECT_TRUE(AllFinite(buffers, frames));
  for (int index : {int{kBypass}, int{kLimiterCeiling}, int{kWidthMode}, int{kSmootherAttack}}) {
    // Whatever the processed points leave visible in the controller, it must be a proper
    // normalized value and not 3.0, -2.0 or NaN.
    const double now = session.Controller()->getParamNormalized(session.Id(index));
    EXPECT_TRUE(now >= 0.0 && now <= 1.0) << index << ": " << now;
  }
  // The next ordinary block is fine too.
  EXPECT_EQ(session.ProcessBlock(input, frames, frames, output), Steinberg::kResultOk);
  // Bad values could live on in filter or gain state, so the following block is checked sample by
  // sample as well.
  for (const auto& c : output)
    for (double x : c) EXPECT_TRUE(std::isfinite(x));
}

TEST(BadInput, ZeroLengthAndFlushBlocksAreAccepted) {
  PluginSession session;
  AudioBuffers buffers(2, 2, 64, Vst::kSample64);
  // No samples, but proper buses and no change list: the opposite of the flush below.
  EXPECT_EQ(session.Instance().Process(buffers.Data(0, Vst::kOffline, nullptr)), Steinberg::kResultOk);
  // A parameter flush: no buses at all, only changes.
  auto changes = ParameterChanges::Create();
  changes->Add(session.Id(kLimiterCeiling), 0.5);
  // ProcessData starts out with no samples, no buses and null pointers, so just the fields that a
  // flush needs are set.
  Vst::ProcessData flush;
  flush.processMode = Vst::kOffline;
  flush.symbolicSampleSize = Vst::kSample64;
  flush.inputParameterChanges = changes.Get();
  EXPECT_EQ(session.Instance().Process(flush), Steinberg::kResultOk);
  // The bus counts now contradict the null inputs and outputs, so the count alone must not lead to
  // an access.
  flush.numInputs = 1;
  flush.numOutputs = 1;  // buses announced, but no arrays
  EXPECT_EQ(session.Instance().Process(flush), Steinberg::kResultOk);
}

TEST(BadInput, MissingBuffersDoNotCrash) {
  PluginSession session;
  const int frames = 256;
  AudioBuffers buffers(2, 2, frames, Vst::kSample64);
  // Processing and refusing are both fine here; what the test rules out is a crash or some other
  // result code.
  const auto accepted = [](Steinberg::tresult r) { return r == Steinberg::kResultOk || IsRefusal(r); };

  // The cases work on the structure that Data hands out and spoil it afterwards. Data is called
  // again before the next case to start from proper pointers.
  Vst::ProcessData& noOutputs = buffers.Data(frames, Vst::kOffline, nullptr);
  noOutputs.outputs = nullptr;
  EXPECT_TRUE(accepted(session.Instance().Process(noOutputs)));

  Vst::ProcessData& noInputs = buffers.Data(frames, Vst::kOffline, nullptr);
  noInputs.inputs = nullptr;
  EXPECT_TRUE(accepted(session.Instance().Process(noInputs)));

  Vst::ProcessData& noChannelArrays = buffers.Data(frames, Vst::kOffline, nullptr);
  // The bus structures exist this time, but their channel arrays are null, one level deeper than
  // in the cases before.
  noChannelArrays.inputs[0].channelBuffers64 = nullptr;
  noChannelArrays.outputs[0].channelBuffers64 = nullptr;
  EXPECT_TRUE(accepted(session.Instance().Process(noChannelArrays)));

  // Inactive buses may carry null sample pointers in their arrays.
  double* nulls[2] = {nullptr, nullptr};
  Vst::ProcessData& nullChannels = buffers.Data(frames, Vst::kOffline, nullptr);
  nullChannels.inputs[0].channelBuffers64 = nulls;
  nullChannels.outputs[0].channelBuffers64 = nulls;
  EXPECT_TRUE(accepted(session.Instance().Process(nullChannels)));

  // Here the outputs are intact and just the input channels are null, so the output can be checked
  // for finite samples afterwards.
  Vst::ProcessData& nullInputChannels = buffers.Data(frames, Vst::kOffline, nullptr);
  nullInputChannels.inputs[0].channelBuffers64 = nulls;
  EXPECT_TRUE(accepted(session.Instance().Process(nullInputChannels)));
  EXPECT_TRUE(AllFinite(buffers, frames));
}

TEST(BadInput, ChannelCountsOtherThanArrangedDoNotCrash) {
  PluginSession session;  // 2-2 arranged
  const int frames = 256;
  const auto accepted = [](Steinberg::tresult r) { return r == Steinberg::kResultOk || IsRefusal(r); };
  // Fewer and more channels than arranged, on either side or both, including a side with none at
  // all.
  for (auto [in, out] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{6, 6}, std::pair{0, 2}, std::pair{2, 0},
                         std::pair{3, 2}, std::pair{2, 8}}) {
    SCOPED_TRACE(std::to_string(in) + "-" + std::to_string(out));
    AudioBuffers buffers(in, out, frames, Vst::kSample64);
    // With no input channels a signal of one channel is still made, so TestMusic is not asked for
    // zero; the copy loop then runs no times.
    const auto signal = TestMusic(std::max(in, 1), frames, 0.5);
    for (int c = 0; c < in; ++c) buffers.SetInput(c, signal[c].data(), frames);
    EXPECT_TRUE(accepted(session.Instance().Process(buffers.Data(frames, Vst::kOffline, nullptr))));
    EXPECT_TRUE(AllFinite(buffers, frames));
  }
}

TEST(BadInput, BlocksLongerThanTheSetUpOrNegativeDoNotCrash) {
  // Set up for 256 samples, then given 4096, sixteen times as many, in buffers that really hold
  // them.
  PluginSession session({.maxBlock = 256});
  const auto accepted = [](Steinberg::tresult r) { return r == Steinberg::kResultOk || IsRefusal(r); };
  AudioBuffers big(2, 2, 4096, Vst::kSample64);
  const auto signal = TestMusic(2, 4096, 0.5);
  for (int c = 0; c < 2; ++c) big.SetInput(c, signal[c].data(), 4096);
  EXPECT_TRUE(accepted(session.Instance().Process(big.Data(4096, Vst::kOffline, nullptr))));
  EXPECT_TRUE(AllFinite(big, 4096));
  // A negative length turned into an unsigned one would become enormous; -5 must be refused or
  // treated as nothing to do.
  EXPECT_TRUE(accepted(session.Instance().Process(big.Data(-5, Vst::kOffline, nullptr))));
  // A sample size other than the one set up.
  AudioBuffers narrow(2, 2, 256, Vst::kSample32);
  EXPECT_TRUE(accepted(session.Instance().Process(narrow.Data(256, Vst::kOffline, nullptr))));
  // 7 is neither of VST3's two sample sizes.
  AudioBuffers odd(2, 2, 256, 7);
  EXPECT_TRUE(accepted(session.Instance().Process(odd.Data(256, Vst::kOffline, nullptr))));
}

TEST(BadInput, ProcessBeforeSetUpIsRefused) {
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  AudioBuffers buffers(2, 2, 256, Vst::kSample64);
  // Known finite contents, so that the check at the end holds even if none of the calls writes an
  // output.
  buffers.FillOutputs(0.25);
  // Neither set-up nor activation has happened yet, so unlike in the later steps kResultOk is not
  // accepted here.
  const auto r = hosted->Instance().Process(buffers.Data(256, Vst::kRealtime, nullptr));
  EXPECT_TRUE(r == Steinberg::kNotInitialized || r == Steinberg::kResultFalse) << "result " << r;

  // Set up but never activated, then activated and switched off again.
  ASSERT_EQ(hosted->Instance().SetupProcessing(48000, 256), Steinberg::kResultOk);
  const auto notActive = hosted->Instance().Process(buffers.Data(256, Vst::kRealtime, nullptr));
  // Once set up but inactive, the plug-in may process or refuse; the test allows either.
  EXPECT_TRUE(notActive == Steinberg::kResultOk || notActive == Steinberg::kNotInitialized ||
              notActive == Steinberg::kResultFalse);
  ASSERT_EQ(hosted->Instance().Start(), Steinberg::kResultOk);
  hosted->Instance().Stop();
  // Stopping must leave the instance in a state where a late block from the host is still
  // answered.
  const auto stopped = hosted->Instance().Process(buffers.Data(256, Vst::kRealtime, nullptr));
  EXPECT_TRUE(stopped == Steinberg::kResultOk || stopped == Steinberg::kNotInitialized ||
              stopped == Steinberg::kResultFalse);
  EXPECT_TRUE(AllFinite(buffers, 256));
}

TEST(BadInput, SetupWithNonsenseValuesIsRefusedOrSurvived) {
  std::string error;
  auto hosted = HostedPlugin::Load(kModulePath, {}, error);
  ASSERT_TRUE(hosted) << error;
  auto& instance = hosted->Instance();
  const auto accepted = [](Steinberg::tresult r) { return r == Steinberg::kResultOk || IsRefusal(r); };
  // One value is wrong at a time, rate or block length or sample size, while the others stay
  // ordinary.
  EXPECT_TRUE(accepted(instance.SetupProcessing(0.0, 512)));
  EXPECT_TRUE(accepted(instance.SetupProcessing(-44100.0, 512)));
  EXPECT_TRUE(accepted(instance.SetupProcessing(std::numeric_limits<double>::quiet_NaN(), 512)));
  EXPECT_TRUE(accepted(instance.SetupProcessing(48000.0, 0)));
  EXPECT_TRUE(accepted(instance.SetupProcessing(48000.0, -1)));
  EXPECT_TRUE(accepted(instance.SetupProcessing(48000.0, 512, 7)));
  // A proper set-up afterwards works.
  EXPECT_EQ(instance.SetupProcessing(48000.0, 512), Steinberg::kResultOk);
  EXPECT_EQ(instance.Start(), Steinberg::kResultOk);
  AudioBuffers buffers(2, 2, 512, Vst::kSample64);
  EXPECT_EQ(instance.Process(buffers.Data(512, Vst::kOffline, nullptr)), Steinberg::kResultOk);
}

}  // namespace
}  // namespace elvtest
