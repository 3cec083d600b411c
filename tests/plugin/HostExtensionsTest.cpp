// The host extensions: the gain-reduction report and REAPER's host extension, driven as hosts
// drive them through the plug-in's interfaces.

#include "plugin/Elvarossine.h"

#include "tests/framework/TestPlug.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineStateTestAccess.h"
#include "tests/plugin/ReaperContext.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace testing_vst3;
using Presonus::IGainReductionInfo;

namespace {

// Leaves initialize to the test, because the REAPER tests pass a host context of their own and
// some tests need none.
PlugHandle<Elvarossine> MakePlug() { return PlugHandle<Elvarossine>(new Elvarossine(iplug::InstanceInfo{})); }

// The plug-in inherits initialize through both the component and the controller, so the cast
// settles which interface a call goes through, as it would for a host holding that pointer.
IComponent* Component(Elvarossine& plug) { return static_cast<IComponent*>(&plug); }
IEditController* Controller(Elvarossine& plug) { return static_cast<IEditController*>(&plug); }

IGainReductionInfo* GainReduction(Elvarossine& plug) { return static_cast<IGainReductionInfo*>(&plug); }

// ------------------------------------------------------------- gain reduction

TEST(GainReductionReport, SecondQueryBetweenBlocksSeesTheLastBlock) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  // The held maximum of 6 dB came before a newest block of 2 dB, as if several blocks had run
  // since the last query.
  access.SetGainReduction(6.0f, 2.0f);
  // The first query returns the held 6 dB and restarts the hold from the newest block. The second
  // therefore gives 2 dB, and the third repeats it because no block ran in between.
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), -6.0);
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), -2.0);
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), -2.0);
}

TEST(GainReductionReport, BypassedAnswersZeroAndKeepsTheHold) {
  auto plug = MakePlug();
  ElvarossineStateTestAccess access(*plug);
  access.SetGainReduction(6.0f, 2.0f);

  // The plug-in's own bypass parameter comes first; the host's bypass has a separate id and is
  // tried below.
  Controller(*plug)->setParamNormalized(kBypass, 1.0);
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), 0.0);
  // A query during bypass must not restart the hold, or the 6 dB would be lost before a host could
  // see it.
  EXPECT_EQ(access.HeldGainReduction(), 6.0f);
  Controller(*plug)->setParamNormalized(kBypass, 0.0);

  Controller(*plug)->setParamNormalized(iplug::kHostBypassParamId, 1.0);
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), 0.0);
  EXPECT_EQ(access.HeldGainReduction(), 6.0f);
  Controller(*plug)->setParamNormalized(iplug::kHostBypassParamId, 0.0);

  // Had either bypassed query used up the hold, this would read -2.0.
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), -6.0);
}

TEST(GainReductionReport, LoudBlockThroughTheLimiterIsReported) {
  auto plug = MakePlug();
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  IAudioProcessor* processor = plug.get();
  ASSERT_EQ(Component(*plug)->initialize(nullptr), kResultOk);
  ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  // A VST3 component takes its arrangement and set-up while inactive, then becomes active, then
  // starts processing; the calls keep that order.
  auto setup = MakeSetup(48000.0, kSample64, kRealtime);
  ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
  ASSERT_EQ(Component(*plug)->setActive(true), kResultOk);
  ASSERT_EQ(processor->setProcessing(true), kResultOk);

  // Nothing has been processed yet. A negated zero would pass too, since -0.0 equals 0.0.
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), 0.0);
  ProcessBlockData<double> block(2, 2, 4096);
  // A peak of 4.0 is about 12 dB above full scale. At 0.03 radians a sample one cycle takes about
  // 209 samples, so the block holds some 19 full cycles and the limiter has many peaks to act on.
  for (int c = 0; c < 2; ++c)
    for (std::size_t i = 0; i < 4096; ++i)
      block.In(c)[i] = 4.0 * std::sin(0.03 * static_cast<double>(i));
  ASSERT_EQ(processor->process(block.data), kResultOk);

  const double first = GainReduction(*plug)->getGainReductionValueInDb();
  EXPECT_LT(first, -3.0);
  // One block only: the hold restarts from that same block.
  EXPECT_EQ(GainReduction(*plug)->getGainReductionValueInDb(), first);
  // Stops in the reverse order of the start: processing first, then the active state.
  processor->setProcessing(false);
  Component(*plug)->setActive(false);
}

TEST(GainReductionReport, EveryInterfaceOfTheObjectFindsTheSamePart) {
  auto plug = MakePlug();
  // Each cast selects a different base of the same object, so the pointers can differ in address
  // and each goes through its own queryInterface entry.
  FUnknown* parts[] = {
      static_cast<IComponent*>(plug.get()),
      static_cast<IAudioProcessor*>(plug.get()),
      static_cast<IEditController*>(plug.get()),
      static_cast<IMidiMapping*>(plug.get()),
      static_cast<ChannelContext::IInfoListener*>(plug.get()),
      static_cast<IProcessContextRequirements*>(plug.get()),
      static_cast<IGainReductionInfo*>(plug.get()),
  };
  for (FUnknown* part : parts) {
    void* found = nullptr;
    ASSERT_EQ(part->queryInterface(IGainReductionInfo::iid.toTUID(), &found), kResultOk);
    // The address must equal the one from the direct cast, which shows that the query led to this
    // object and not to a separate one.
    EXPECT_EQ(found, static_cast<void*>(GainReduction(*plug)));
    // A successful query adds a reference. Without this release the count would never fall to zero
    // and the plug-in would outlive its handle.
    static_cast<IGainReductionInfo*>(found)->release();

    // And back from the gain-reduction part to the framework's interfaces.
    void* midi = nullptr;
    ASSERT_EQ(GainReduction(*plug)->queryInterface(IMidiMapping::iid.toTUID(), &midi), kResultOk);
    EXPECT_EQ(midi, static_cast<void*>(static_cast<IMidiMapping*>(plug.get())));
    static_cast<IMidiMapping*>(midi)->release();
  }
  for (const FUID* iid : {&IComponent::iid, &IAudioProcessor::iid, &IEditController::iid,
                          &ChannelContext::IInfoListener::iid}) {
    void* found = nullptr;
    ASSERT_EQ(GainReduction(*plug)->queryInterface(iid->toTUID(), &found), kResultOk);
    // The interface type varies over the loop, so the pointer is released through FUnknown, the
    // base they share.
    static_cast<FUnknown*>(found)->release();
  }
  // Starts as a non-null address, so the null check below proves that the failed query cleared it.
  void* none = &none;
  EXPECT_EQ(GainReduction(*plug)->queryInterface(IPlugView::iid.toTUID(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
}

// ------------------------------------------------------------------ REAPER

bool FakeGetSetTrackString(void*, const char*, char*, bool) { return true; }
// The tests here compare the addresses of these stubs and not their results, so fixed answers are
// enough.
double FakeGetTrackValue(void*, const char*) { return 3.0; }
void FakeColorFromNative(int, int*, int*, int*) {}

// REAPER's host extension, counting the references it hands out.
class FakeReaper : public IReaperHostApplication {
public:
  void* PLUGIN_API getReaperApi(FIDString name) override {
    // Recorded before the lookup, so names that the fake does not offer appear in the list as
    // well.
    asked.emplace_back(name);
    const auto it = functions.find(name);
    return it == functions.end() ? nullptr : it->second;
  }
  // The fake stands in for its own track: callers need only a non-null pointer that they can
  // recognise.
  void* PLUGIN_API getReaperParent(uint32 what) override { return what == kReaperParentTrack ? this : nullptr; }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IReaperHostApplication::iid)) {
      // A successful query counts as one reference for the caller, and a refused one leaves null
      // and no reference.
      addRef();
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  // The count never deletes the object, which lives on the test's stack. A count of zero therefore
  // only means that the plug-in has let go.
  uint32 PLUGIN_API addRef() override { return static_cast<uint32>(++references); }
  uint32 PLUGIN_API release() override { return static_cast<uint32>(--references); }

  std::map<std::string, void*> functions;
  std::vector<std::string> asked;
  int references = 0;
};

using elv_test::ReaperContext;

TEST(ReaperHostExtension, FunctionsAreLookedUpByNameAndMayBeMissing) {
  void* const stringFn = reinterpret_cast<void*>(&FakeGetSetTrackString);
  void* const valueFn = reinterpret_cast<void*>(&FakeGetTrackValue);
  void* const colorFn = reinterpret_cast<void*>(&FakeColorFromNative);
  // The three low bits choose which functions exist, giving all eight combinations. For example, 5
  // offers the string and colour functions but not the value function.
  for (int offered = 0; offered < 8; ++offered) {
    SCOPED_TRACE(offered);
    FakeReaper reaper;
    if (offered & 1)
      reaper.functions["GetSetMediaTrackInfo_String"] = stringFn;
    if (offered & 2)
      reaper.functions["GetMediaTrackInfo_Value"] = valueFn;
    if (offered & 4)
      reaper.functions["ColorFromNative"] = colorFn;
    // The fake and the context are declared outside the plug-in's scope, so both are still there
    // when the plug-in releases its reference.
    ReaperContext context(&reaper);
    {
      auto plug = MakePlug();
      ASSERT_EQ(Component(*plug)->initialize(&context), kResultOk);
      // The accessor is a temporary, but the reference is to a member of the plug-in and stays
      // valid until the plug-in goes.
      const auto& held = ElvarossineStateTestAccess(*plug).ReaperHost();
      EXPECT_EQ(held.host.get(), &reaper);
      EXPECT_EQ(reinterpret_cast<void*>(held.GetSetMediaTrackInfo_String), (offered & 1) ? stringFn : nullptr);
      EXPECT_EQ(reinterpret_cast<void*>(held.GetMediaTrackInfo_Value), (offered & 2) ? valueFn : nullptr);
      EXPECT_EQ(reinterpret_cast<void*>(held.ColorFromNative), (offered & 4) ? colorFn : nullptr);
      // Pins the order as well as the names: a missing function does not stop the lookups after
      // it.
      EXPECT_EQ(reaper.asked, (std::vector<std::string>{"GetSetMediaTrackInfo_String", "GetMediaTrackInfo_Value",
                                                        "ColorFromNative"}));
      EXPECT_EQ(held.host->getReaperParent(kReaperParentTrack), static_cast<void*>(&reaper));
      // The reference added by the query is the one kept. Taking another on storing it would give
      // 2 here and leave 1 behind at the end.
      EXPECT_EQ(reaper.references, 1);
    }
    EXPECT_EQ(reaper.references, 0) << "released with the plug-in";
  }
}

TEST(ReaperHostExtension, InitialisedAsComponentAndControllerHoldsOneReference) {
  FakeReaper reaper;
  reaper.functions["GetMediaTrackInfo_Value"] = reinterpret_cast<void*>(&FakeGetTrackValue);
  ReaperContext context(&reaper);
  {
    auto plug = MakePlug();
    ASSERT_EQ(Component(*plug)->initialize(&context), kResultOk);
    // The same object is initialised a second time through its other interface. The counts below
    // show that this neither queries a further reference nor repeats the lookups.
    Controller(*plug)->initialize(&context);
    EXPECT_EQ(reaper.references, 1);
    EXPECT_EQ(reaper.asked.size(), 3u) << "looked up once";

    // Terminated and initialised again, as some hosts do when they reload a project.
    ASSERT_EQ(Component(*plug)->terminate(), kResultOk);
    ASSERT_EQ(Component(*plug)->initialize(&context), kResultOk);
    // A second reference kept across terminate and initialize would show as 2.
    EXPECT_EQ(reaper.references, 1);
    EXPECT_NE(ElvarossineStateTestAccess(*plug).ReaperHost().GetMediaTrackInfo_Value, nullptr);
  }
  EXPECT_EQ(reaper.references, 0);
}

TEST(ReaperHostExtension, OtherHostsLeaveItEmpty) {
  ReaperContext notReaper(nullptr);
  // Covers a context that refuses the query and no context at all; in both cases initialize must
  // still succeed.
  for (FUnknown* context : {static_cast<FUnknown*>(&notReaper), static_cast<FUnknown*>(nullptr)}) {
    auto plug = MakePlug();
    ASSERT_EQ(Component(*plug)->initialize(context), kResultOk);
    const auto& held = ElvarossineStateTestAccess(*plug).ReaperHost();
    EXPECT_FALSE(held.host);
    EXPECT_EQ(held.GetSetMediaTrackInfo_String, nullptr);
    EXPECT_EQ(held.GetMediaTrackInfo_Value, nullptr);
    EXPECT_EQ(held.ColorFromNative, nullptr);
    // Initialisation went on as usual: parameters and state work.
    EXPECT_EQ(Controller(*plug)->getParameterCount(), 46);
  }
}

}  // namespace
