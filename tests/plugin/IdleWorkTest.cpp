// The idle work, ticked by hand: track title and colour from the host's channel context, stage
// reset requests during host bypass, latency reports to the host, the preset's modified mark and
// the deferred preset save.

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "plugin/HostTrackColor.h"
#include "plugin/PresetModifiedTest.h"
#include "plugin/TrackTitle.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineIdleTestAccess.h"
#include "tests/presets/TestFolder.h"
#include "tests/support/PluginHandle.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_vst3;
using elvarossine::plugin::ChannelContextTrackColor;
using elvarossine::plugin::CompareWithSnapshot;
using elvarossine::plugin::kNoTrackColor;
using elvarossine::plugin::SnapshotComparison;
using elvarossine::plugin::TrackTitle;

class IdleWorkTest : public ::testing::Test {
protected:
  // The access object binds to the plug-in in the same initialiser list, so mPlugin has to stay
  // declared before mAccess.
  IdleWorkTest() : mPlugin(new Elvarossine(iplug::InstanceInfo{})), mAccess(*mPlugin) {
    // The handler records the restart requests from which the latency tests count their reports.
    mPlugin->setComponentHandler(&mHandler);
  }

  // Takes the value in the parameter's own units and normalises it, because a VST3 host sends
  // values from 0 to 1.
  void HostSets(int param, double value) {
    mPlugin->setParamNormalized(static_cast<ParamID>(param), mPlugin->GetParam(param)->ToNormalized(value));
  }
  void HostBypass(bool on) { mPlugin->setParamNormalized(iplug::kHostBypassParamId, on ? 1.0 : 0.0); }
  // Runs set-up, activation and processing in the order VST3 expects. It can be called again with
  // a new rate once processing and the active state are off.
  void StartProcessing(double sampleRate = 48000.0) {
    ProcessSetup setup = MakeSetup(sampleRate);
    ASSERT_EQ(static_cast<IAudioProcessor*>(mPlugin.get())->setupProcessing(setup), kResultOk);
    ASSERT_EQ(static_cast<IComponent*>(mPlugin.get())->setActive(true), kResultOk);
    ASSERT_EQ(static_cast<IAudioProcessor*>(mPlugin.get())->setProcessing(true), kResultOk);
  }
  void ProcessOneBlock() {
    ProcessBlockData<double> block(2, 2, 64);
    ASSERT_EQ(static_cast<IAudioProcessor*>(mPlugin.get())->process(block.data), kResultOk);
  }
  // The host's channel context: any of name, index and colour.
  void ChannelContext(const char16_t* name, int64 index, int64 color) {
    AttributeList list;
    if (name)
      list.setString(Steinberg::Vst::ChannelContext::kChannelNameKey, reinterpret_cast<const TChar*>(name));
    // A negative index or the unknown colour leaves that attribute out, so the plug-in meets a
    // missing value and not a zero.
    if (index >= 0)
      list.setInt(Steinberg::Vst::ChannelContext::kChannelIndexKey, index);
    if (color != elvarossine::plugin::kUnknownChannelColor)
      list.setInt(Steinberg::Vst::ChannelContext::kChannelColorKey, color);
    ASSERT_EQ(mPlugin->setChannelContextInfos(&list), kResultTrue);
  }
  int LatencyRestarts() const {
    // Counts the restart requests that carry the latency flag, alone or among other flags. The
    // total runs from the last time the calls were cleared.
    int n = 0;
    for (const auto& c : mHandler.calls)
      n += c.what == "restart" && (static_cast<int32>(c.value) & kLatencyChanged) != 0;
    return n;
  }
  uint32 ReportedLatency() { return static_cast<IAudioProcessor*>(mPlugin.get())->getLatencySamples(); }

  RecordingHandler mHandler;
  elv_test::PluginHandle<Elvarossine> mPlugin;
  ElvarossineIdleTestAccess mAccess;
};

// ------------------------------------------------------------------ title

TEST(TrackTitleTest, NumberAndNameOrNumberAlone) {
  EXPECT_EQ(TrackTitle(3, "Vocals"), "#3: Vocals");
  EXPECT_EQ(TrackTitle(3, ""), "#3");
  // The two escaped bytes are one UTF-8 letter and must come through unchanged.
  EXPECT_EQ(TrackTitle(12, "Bass \xC3\xBC"), "#12: Bass \xC3\xBC");
  // Zero is printed like any other number and does not mean that there is no track.
  EXPECT_EQ(TrackTitle(0, "Master"), "#0: Master");
}

TEST_F(IdleWorkTest, TitleFollowsTheChannelContextName) {
  mPlugin->OnIdle();
  EXPECT_EQ(mAccess.LastTitle(), "");

  // An index without a name gives no title: there is nothing to show beside the number.
  ChannelContext(nullptr, 3, elvarossine::plugin::kUnknownChannelColor);
  mPlugin->OnIdle();
  EXPECT_EQ(mAccess.LastTitle(), "");

  ChannelContext(u"Vocals", 3, elvarossine::plugin::kUnknownChannelColor);
  mPlugin->OnIdle();
  EXPECT_EQ(mAccess.LastTitle(), "#3: Vocals");

  // A new context replaces the stored one, and the title changes with the next tick.
  ChannelContext(u"Lead", 4, elvarossine::plugin::kUnknownChannelColor);
  mPlugin->OnIdle();
  EXPECT_EQ(mAccess.LastTitle(), "#4: Lead");
}

// ------------------------------------------------------------------ "DAW color"

TEST(HostTrackColorTest, ChannelColourCountsOnlyWhenKnownAndOpaqueEnough) {
  // The top byte is the alpha. Even 0x01 is enough for the colour to count, and the alpha is then
  // stripped, so 0x01ABCDEF gives 0xABCDEF; an alpha of zero gives no colour.
  const struct {
    int64_t channel;
    int expected;
  } cases[] = {
      {0xFF112233, 0x112233},
      {0x80FFFFFF, 0xFFFFFF},
      {0x01ABCDEF, 0xABCDEF},
      {0xFF000000, 0x000000}, // opaque black is a colour, not "none"
      {0x00112233, kNoTrackColor},
      {0, kNoTrackColor},
      {elvarossine::plugin::kUnknownChannelColor, kNoTrackColor},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChannelContextTrackColor(c.channel), c.expected) << std::hex << c.channel;
}

TEST_F(IdleWorkTest, EveryChangeOfTheTrackColourRequestsOneRebuild) {
  mAccess.SetThemeIndex(elvarossine::plugin::kThemeDawColor);
  // Called directly and not through OnIdle, because a full tick would consume the rebuild request
  // before the test could read it.
  mAccess.FollowHostTrackColor();
  EXPECT_FALSE(mAccess.TakeRethemeRequest()); // no colour known, none followed

  // The steps build on each other, as a request depends on the colour followed before. Going from
  // 0x996633 to transparent is a change, but a second transparent colour is not, although its
  // lower bits differ.
  const struct {
    int64 channel;
    int followed;
    bool rebuild;
  } steps[] = {
      {0xFF336699, 0x336699, true},   {0xFF336699, 0x336699, false}, // the same colour again
      {0xFF996633, 0x996633, true},   {0x00996633, kNoTrackColor, true}, // transparent: none
      {0x00123456, kNoTrackColor, false}, {0xFF123456, 0x123456, true},
  };
  for (const auto& step : steps) {
    ChannelContext(nullptr, -1, step.channel);
    mAccess.FollowHostTrackColor();
    EXPECT_EQ(mAccess.HostTrackColor(), step.followed) << std::hex << step.channel;
    // Reading the request also clears it, so a request from one step cannot pass for one from the
    // next.
    EXPECT_EQ(mAccess.TakeRethemeRequest(), step.rebuild) << std::hex << step.channel;
  }
}

TEST_F(IdleWorkTest, OtherThemesDoNotFollowTheTrackColour) {
  mAccess.SetThemeIndex(0);
  ChannelContext(nullptr, -1, 0xFF336699);
  mPlugin->OnIdle();
  EXPECT_EQ(mAccess.HostTrackColor(), kNoTrackColor);

  // No new channel context is sent: switching the theme is enough for the next tick to pick up the
  // colour already stored.
  mAccess.SetThemeIndex(elvarossine::plugin::kThemeDawColor);
  mPlugin->OnIdle();
  EXPECT_EQ(mAccess.HostTrackColor(), 0x336699);
}

TEST_F(IdleWorkTest, ARebuildRequestWithTheEditorClosedIsConsumed) {
  // There is no editor to rebuild, yet the tick clears the request, so it does not stay pending.
  mAccess.RequestRetheme();
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.RethemeRequested());
}

// ------------------------------------------------------------------ host bypass

TEST_F(IdleWorkTest, HostBypassRequestsAStageResetOnEveryTick) {
  StartProcessing();
  ProcessOneBlock();
  // Gives the starting point: ordinary processing with a tick raises no request.
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.StageResetRequested());

  HostBypass(true);
  for (int tick = 0; tick < 3; ++tick) {
    ProcessOneBlock(); // passed through by the framework: the request stays
    mPlugin->OnIdle();
    EXPECT_TRUE(mAccess.StageResetRequested()) << "tick " << tick;
  }

  // The request from the last bypassed tick is still pending here, and no tick runs before the
  // next block, so that block alone must clear it.
  HostBypass(false);
  ProcessOneBlock(); // the first block after the bypass takes the request
  EXPECT_FALSE(mAccess.StageResetRequested());
  // With the bypass off, a further tick must not raise the request again.
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.StageResetRequested());
}

// ------------------------------------------------------------------ latency

class IdleLatencyTest : public IdleWorkTest, public ::testing::WithParamInterface<int> {};

TEST_P(IdleLatencyTest, LookAheadSwitchIsReportedToTheHostOnceEachWay) {
  const int lookAheadSwitch = GetParam();
  StartProcessing(48000.0);
  // Lets any report caused by starting up go out first; clearing the calls then makes the counts
  // below start at zero.
  mPlugin->OnIdle();
  mHandler.calls.clear();
  ASSERT_EQ(ReportedLatency(), 0u);

  HostSets(lookAheadSwitch, 1.0);
  // The second tick runs with nothing changed and must stay silent, which shows that a latency is
  // reported once and not on each tick.
  mPlugin->OnIdle();
  mPlugin->OnIdle();
  // At 48 kHz, 72 samples are 1.5 ms of look-ahead.
  EXPECT_EQ(ReportedLatency(), 72u);
  EXPECT_EQ(LatencyRestarts(), 1);

  HostSets(lookAheadSwitch, 0.0);
  mPlugin->OnIdle();
  mPlugin->OnIdle();
  EXPECT_EQ(ReportedLatency(), 0u);
  // The calls are not cleared in between, so this is one report for switching on and one for
  // switching off.
  EXPECT_EQ(LatencyRestarts(), 2);
}

INSTANTIATE_TEST_SUITE_P(Switches, IdleLatencyTest, ::testing::Values(kLimiterHiQuality, kLimiterTruePeak),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // GoogleTest builds test names from these strings and accepts only
                           // letters, digits and underscores.
                           return info.param == kLimiterHiQuality ? std::string("HiQuality") : std::string("TruePeak");
                         });

TEST_F(IdleWorkTest, BothLookAheadSwitchesTogetherAreOneLatency) {
  StartProcessing(48000.0);
  mPlugin->OnIdle();
  mHandler.calls.clear();
  // Only this step changes the latency, from 0 to 72. The second switch adds nothing to it and
  // removing the first takes nothing away, so one report is expected over the three ticks.
  HostSets(kLimiterHiQuality, 1.0);
  mPlugin->OnIdle();
  HostSets(kLimiterTruePeak, 1.0);
  mPlugin->OnIdle();
  HostSets(kLimiterHiQuality, 0.0); // True Peak still holds the look-ahead
  mPlugin->OnIdle();
  EXPECT_EQ(ReportedLatency(), 72u);
  EXPECT_EQ(LatencyRestarts(), 1);
}

TEST_F(IdleWorkTest, ALatencyAlreadyStoredReachesTheHostOnceOnRecheck) {
  // Processing set-up stores a latency without telling the host and asks for a recheck; the
  // parameters agree with it, so only the recheck makes the next tick report it.
  StartProcessing(48000.0);
  HostSets(kLimiterHiQuality, 1.0);
  // This tick reports the change to 72 samples; the calls are cleared next so that only the
  // recheck can cause a report.
  mPlugin->OnIdle();
  mHandler.calls.clear();

  mAccess.RequestLatencyRecheck();
  mPlugin->OnIdle();
  EXPECT_EQ(LatencyRestarts(), 1);
  // The tick has to take the request as it reports, or the next one would report the same latency
  // again.
  EXPECT_FALSE(mAccess.LatencyRecheckRequested());
  mPlugin->OnIdle();
  EXPECT_EQ(LatencyRestarts(), 1);
  EXPECT_EQ(ReportedLatency(), 72u);
}

TEST_F(IdleWorkTest, ALatencyChangedByANewSampleRateIsReportedOnce) {
  // Switched on before the first set-up, so the latency is worked out for 48 kHz and then again
  // for 96 kHz.
  HostSets(kLimiterHiQuality, 1.0);
  StartProcessing(48000.0);
  mPlugin->OnIdle();
  ASSERT_EQ(ReportedLatency(), 72u);
  mHandler.calls.clear();

  // The set-up stores the longer look-ahead itself (it may run on the audio thread); the host
  // hears of it from the next tick, once.
  ASSERT_EQ(static_cast<IAudioProcessor*>(mPlugin.get())->setProcessing(false), kResultOk);
  // A VST3 component must be inactive before it is given a new sample rate.
  ASSERT_EQ(static_cast<IComponent*>(mPlugin.get())->setActive(false), kResultOk);
  StartProcessing(96000.0);
  // Read before any tick, which shows that the set-up alone has already stored the new latency.
  const uint32 stored = ReportedLatency();
  // The look-ahead covers a span of time, so the higher rate needs more samples for it.
  EXPECT_GT(stored, 72u);
  mPlugin->OnIdle();
  mPlugin->OnIdle();
  EXPECT_EQ(ReportedLatency(), stored);
  EXPECT_EQ(LatencyRestarts(), 1);
}

// ------------------------------------------------------------------ modified mark

TEST(PresetModifiedTestFunction, RelativeAboveMagnitudeOneAbsoluteBelow) {
  const std::vector<double> snapshot = {1000.0, -2.0, 0.25, 0.0};
  // The moves lie on either side of one millionth. From 1000 a move of 0.0005 is the same and
  // 0.002 is not; from 0.25 the limits are 0.0000005 and 0.000002 themselves. At zero a purely
  // relative test would allow no move at all.
  const struct {
    std::size_t index;
    double moved;
    SnapshotComparison expected;
  } cases[] = {
      {0, 1000.0 * (1 + 0.0000005), SnapshotComparison::kSame},
      {0, 1000.0 * (1 + 0.000002), SnapshotComparison::kLeft},
      {1, -2.0 * (1 + 0.0000005), SnapshotComparison::kSame},
      {1, -2.0 * (1 + 0.000002), SnapshotComparison::kLeft},
      {2, 0.25 + 0.0000005, SnapshotComparison::kSame}, // below magnitude 1 the tolerance is absolute
      {2, 0.25 + 0.000002, SnapshotComparison::kLeft},
      {3, 0.0000009, SnapshotComparison::kSame},
      {3, -0.0000011, SnapshotComparison::kLeft},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so exactly one value differs from the snapshot.
    std::vector<double> values = snapshot;
    values[c.index] = c.moved;
    EXPECT_EQ(CompareWithSnapshot(values, snapshot), c.expected) << "index " << c.index << " moved to " << c.moved;
  }
  // An empty or shorter snapshot cannot be matched value by value, and it has a result of its own
  // so that it is not taken for a change.
  EXPECT_EQ(CompareWithSnapshot(snapshot, {}), SnapshotComparison::kNotComparable);
  EXPECT_EQ(CompareWithSnapshot(snapshot, {1000.0, -2.0, 0.25}), SnapshotComparison::kNotComparable);
}

class IdleModifiedMarkTest : public IdleWorkTest, public ::testing::WithParamInterface<int> {};

TEST_P(IdleModifiedMarkTest, TinyMovesKeepTheMarkLargerOnesSetIt) {
  const int param = GetParam();
  iplug::IParam* p = mPlugin->GetParam(param);
  const double value = p->Value();
  // The factors below test the relative tolerance, which applies only above magnitude 1; a smaller
  // start value would test the absolute one instead.
  ASSERT_GT(std::fabs(value), 1.0);

  mAccess.MakePresetCurrent("Mine");
  mPlugin->OnIdle(); // takes the snapshot
  // The snapshot holds one value for each parameter, matched by position.
  EXPECT_EQ(mAccess.SnapshotSize(), static_cast<std::size_t>(kNumParams));
  EXPECT_FALSE(mPlugin->IsCurrentPresetShownModified());

  // Sets the parameter directly, with no host call, so only the comparison made during the tick
  // can set the mark.
  p->Set(value * (1 + 0.0000005));
  mPlugin->OnIdle();
  EXPECT_FALSE(mPlugin->IsCurrentPresetShownModified());

  p->Set(value * (1 + 0.000002));
  mPlugin->OnIdle();
  EXPECT_TRUE(mPlugin->IsCurrentPresetShownModified());

  // Once set, the mark stays even when the value comes back.
  p->Set(value);
  mPlugin->OnIdle();
  EXPECT_TRUE(mPlugin->IsCurrentPresetShownModified());
}

// A parameter added here needs a starting value above 1 in magnitude, or the test stops at its
// first assertion.
INSTANTIATE_TEST_SUITE_P(Params, IdleModifiedMarkTest, ::testing::Values(kNode1Freq, kLimiterCeiling, kSmootherAttack));

TEST_F(IdleWorkTest, NoCurrentPresetIsNeverMarked) {
  // An empty name means that no preset is current.
  mAccess.MakePresetCurrent("");
  mPlugin->OnIdle();
  // Moves far beyond the tolerance, so only the missing preset can keep the mark off.
  HostSets(kLimiterCeiling, -10.0);
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.PresetModified());
}

TEST_F(IdleWorkTest, SnapshotTakesOverTheMarkTheStateCarried) {
  mAccess.MakePresetCurrent("Mine");
  // The snapshot is taken from the present values, so a comparison finds no difference. The mark
  // can come only from this flag, which the tick hands over when it takes the snapshot.
  mAccess.SetModifiedAfterSnapshot(true);
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.SnapshotRequested());
  EXPECT_TRUE(mAccess.PresetModified());
  EXPECT_TRUE(mPlugin->IsCurrentPresetShownModified());
}

TEST_F(IdleWorkTest, WithoutASnapshotTheMarkStaysAsItIs) {
  mAccess.MakePresetCurrent("Mine");
  mPlugin->OnIdle();
  // The snapshot was taken and is now emptied. The later move of the ceiling then has nothing to
  // be compared with, and the mark stays off.
  mAccess.ClearSnapshot();
  HostSets(kLimiterCeiling, -10.0);
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.PresetModified());
}

// ------------------------------------------------------------------ deferred preset save

TEST_F(IdleWorkTest, TheDeferredSaveRunsOnceAndAsksBeforeReplacing) {
  elvarossine::presets::testing::ScopedDataHome dataHome;
  std::vector<std::pair<std::string, iplug::EMsgBoxType>> boxes;
  // The handler records the box and never calls the completion function, so the question stays
  // unanswered for the rest of the test.
  mPlugin->mShowMessageBoxFunc = [&](const char* text, const char*, iplug::EMsgBoxType type,
                                     iplug::MsgBoxCompletionHandlerFunc) { boxes.emplace_back(text, type); };

  mAccess.SetPendingPresetSave("Later");
  mPlugin->OnIdle();
  EXPECT_FALSE(mAccess.SavePending());
  EXPECT_TRUE(boxes.empty());
  // Relies on starting with no user presets, so the one found is the preset just saved.
  ASSERT_EQ(mPlugin->GetUserPresets().size(), 1u);
  EXPECT_EQ(mPlugin->GetCurrentPresetName(), "Later");

  // Under another current preset, the pending save of an existing name asks first.
  mPlugin->RequestSavePreset("Other");
  mAccess.SetPendingPresetSave("Later");
  mPlugin->OnIdle();
  // The pending save is cleared as soon as the question is asked, without waiting for an answer;
  // otherwise the next tick would ask again.
  EXPECT_FALSE(mAccess.SavePending());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].second, iplug::kMB_YESNO);
  mPlugin->OnIdle();
  EXPECT_EQ(boxes.size(), 1u); // not asked again
  // The function refers to the local list of boxes, while the plug-in belongs to the fixture and
  // lives longer than this test body.
  mPlugin->mShowMessageBoxFunc = nullptr;
}

} // namespace
