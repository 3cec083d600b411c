// The idle work in REAPER: the title and the "DAW color" theme's colour come from REAPER's track
// when its extension can answer, and from the host's channel context when it cannot.

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "plugin/ReaperHostApplication.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/plugin/ElvarossineIdleTestAccess.h"
#include "tests/support/PluginHandle.h"
#include "tests/plugin/ReaperContext.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace testing_vst3;

// The track REAPER hands out as the plug-in's parent; its functions receive it back.
struct FakeTrack {
  std::string name;
  bool nameQueryFails = false;
  bool nameFillsBuffer = false;
  // The number and colour are doubles because REAPER's value function returns double for these
  // keys, which lets the tests feed in NaN and huge values.
  double number = 0.0;
  double customColor = 0.0;
};

// Answers only a read of P_NAME. The caller's buffer must hold at least 512 bytes, since one
// branch fills them all and the other writes 511, padding a short name with zeros.
bool TrackString(void* track, const char* key, char* buffer, bool set) {
  const auto& t = *static_cast<FakeTrack*>(track);
  if (set || std::strcmp(key, "P_NAME") != 0 || t.nameQueryFails)
    return false;
  if (t.nameFillsBuffer)
    std::memset(buffer, 'x', 512); // no terminator in the buffer
  else
    std::strncpy(buffer, t.name.c_str(), 511);
  return true;
}

// An unknown key gives 0.0, so a zero does not show whether the key was recognised.
double TrackValue(void* track, const char* key) {
  const auto& t = *static_cast<FakeTrack*>(track);
  if (std::strcmp(key, "IP_TRACKNUMBER") == 0)
    return t.number;
  if (std::strcmp(key, "I_CUSTOMCOLOR") == 0)
    return t.customColor;
  return 0.0;
}

// REAPER's native colours on this fake are 0x00BBGGRR.
void ColorFromNative(int native, int* red, int* green, int* blue) {
  *red = native & 0xFF;
  *green = (native >> 8) & 0xFF;
  *blue = (native >> 16) & 0xFF;
}

class FakeReaper : public IReaperHostApplication {
public:
  // Starts with all three functions on offer; a test erases one to imitate a REAPER that lacks it.
  FakeReaper() {
    functions["GetSetMediaTrackInfo_String"] = reinterpret_cast<void*>(&TrackString);
    functions["GetMediaTrackInfo_Value"] = reinterpret_cast<void*>(&TrackValue);
    functions["ColorFromNative"] = reinterpret_cast<void*>(&ColorFromNative);
  }
  void* PLUGIN_API getReaperApi(FIDString name) override {
    const auto it = functions.find(name);
    return it == functions.end() ? nullptr : it->second;
  }
  void* PLUGIN_API getReaperParent(uint32 what) override { return what == kReaperParentTrack ? track : nullptr; }
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IReaperHostApplication::iid)) {
      *obj = this;
      return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
  }
  // The fixture owns this object, so references are not counted and release never destroys it.
  uint32 PLUGIN_API addRef() override { return 1; }
  uint32 PLUGIN_API release() override { return 1; }

  std::map<std::string, void*> functions;
  // Null means that the plug-in has no parent track, which is the state until a test sets one.
  FakeTrack* track = nullptr;
};

using elv_test::ReaperContext;

// The REAPER fake is declared first so that it outlives the plug-in's reference to it.
class IdleReaperTest : public ::testing::Test {
protected:
  // Kept apart from the constructor so that a test can change the fake first: the functions are
  // looked up during initialize. Calling it again replaces the plug-in, and the old one is
  // released once the new one exists.
  void Start() {
    mPlugin.reset(new Elvarossine(iplug::InstanceInfo{}));
    ASSERT_EQ(static_cast<IComponent*>(mPlugin.get())->initialize(&mContext), kResultOk);
  }
  // Index and colour are sent with every call, but a null name leaves the name attribute out
  // altogether.
  void ChannelContext(const char16_t* name, int64 index, int64 color) {
    AttributeList list;
    if (name)
      list.setString(Steinberg::Vst::ChannelContext::kChannelNameKey, reinterpret_cast<const TChar*>(name));
    list.setInt(Steinberg::Vst::ChannelContext::kChannelIndexKey, index);
    list.setInt(Steinberg::Vst::ChannelContext::kChannelColorKey, color);
    ASSERT_EQ(mPlugin->setChannelContextInfos(&list), kResultTrue);
  }
  std::string TitleAfterTick() {
    mPlugin->OnIdle();
    return ElvarossineIdleTestAccess(*mPlugin).LastTitle();
  }
  int ColourAfterTick() {
    ElvarossineIdleTestAccess access(*mPlugin);
    // The theme must be set before the tick, because the track colour is followed only under this
    // theme.
    access.SetThemeIndex(elvarossine::plugin::kThemeDawColor);
    mPlugin->OnIdle();
    return access.HostTrackColor();
  }

  FakeTrack mTrack;
  FakeReaper mReaper;
  ReaperContext mContext{&mReaper};
  elv_test::PluginHandle<Elvarossine> mPlugin;
};

TEST_F(IdleReaperTest, TitleFromTheTrackNumberAndName) {
  mReaper.track = &mTrack;
  mTrack.number = 3;
  mTrack.name = "Vocals";
  Start();
  // Offers a competing title, so the results below prove that the track wins. An empty track name
  // still gives "#3" and does not fall back to "Bus".
  ChannelContext(u"Bus", 7, 0);
  EXPECT_EQ(TitleAfterTick(), "#3: Vocals");

  mTrack.name = "";
  EXPECT_EQ(TitleAfterTick(), "#3");

  mTrack.name = "Lead";
  mTrack.number = 4.9; // truncated
  EXPECT_EQ(TitleAfterTick(), "#4: Lead");
}

TEST_F(IdleReaperTest, WhenREAPERCannotAnswerTheChannelContextGivesTheTitle) {
  const struct {
    const char* what;
    bool track;
    bool nameFails;
    const char* missingFunction;
  } cases[] = {
      {"no track", false, false, nullptr},
      {"name query fails", true, true, nullptr},
      {"no name function", true, false, "GetSetMediaTrackInfo_String"},
      {"no value function", true, false, "GetMediaTrackInfo_Value"},
  };
  for (const auto& c : cases) {
    // Brings back a function erased by the case before. The assignment keeps the object's address,
    // so the pointer inside mContext stays valid.
    mReaper = FakeReaper();
    if (c.missingFunction)
      mReaper.functions.erase(c.missingFunction);
    mReaper.track = c.track ? &mTrack : nullptr;
    // The track keeps a usable name and number even where one function is missing, so a title
    // mixing both sources would show up as a wrong result.
    mTrack = FakeTrack{"Vocals", c.nameFails, false, 3, 0};
    Start();
    // Neither source can answer yet: REAPER's answer is incomplete and no channel context has
    // arrived.
    EXPECT_EQ(TitleAfterTick(), "") << c.what;
    ChannelContext(u"Bus", 7, 0);
    EXPECT_EQ(TitleAfterTick(), "#7: Bus") << c.what;
  }
}

TEST_F(IdleReaperTest, ANameFillingTheWholeBufferIsCutAtItsEnd) {
  mReaper.track = &mTrack;
  mTrack.number = 1;
  mTrack.nameFillsBuffer = true;
  Start();
  // The fake writes 512 characters with no terminator; 511 remain because the last byte of the
  // buffer has to end the string.
  EXPECT_EQ(TitleAfterTick(), "#1: " + std::string(511, 'x'));
}

TEST_F(IdleReaperTest, TrackNumbersThatAreNotNumbersCountAsZero) {
  mReaper.track = &mTrack;
  mTrack.name = "Odd";
  Start();
  // Converting NaN or a value outside the range of int is undefined in C++, so such numbers have
  // to be caught before the conversion. The name is still used.
  for (double number : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}) {
    mTrack.number = number;
    EXPECT_EQ(TitleAfterTick(), "#0: Odd") << number;
  }
}

TEST_F(IdleReaperTest, TheTracksOwnColourComesFirstOtherwiseTheChannelContexts) {
  mReaper.track = &mTrack;
  Start();
  ChannelContext(nullptr, 1, 0xFF445566);

  mTrack.customColor = 0x01000000 | 0x00332211; // native BGR with REAPER's "has a colour" bit
  // The native value 0x332211 splits into red 0x11, green 0x22 and blue 0x33, which gives 0x112233
  // once put together as RGB.
  EXPECT_EQ(ColourAfterTick(), 0x112233);

  mTrack.customColor = 0x00332211; // no colour of its own
  // The same colour bits without the flag do not count, so the channel context's 0xFF445566 is
  // used with its alpha dropped.
  EXPECT_EQ(ColourAfterTick(), 0x445566);

  mTrack.customColor = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ColourAfterTick(), 0x445566);

  ChannelContext(nullptr, 1, 0x00445566); // transparent: no colour at all
  // With no usable colour from either source the result is -1, which no 24-bit colour can equal.
  EXPECT_EQ(ColourAfterTick(), -1);
}

TEST_F(IdleReaperTest, WithoutColorFromNativeTheChannelContextsColourIsUsed) {
  // Has to happen before Start, which looks the functions up. The track does have a colour of its
  // own, but without this function it cannot be split into red, green and blue.
  mReaper.functions.erase("ColorFromNative");
  mReaper.track = &mTrack;
  mTrack.customColor = 0x01000000 | 0x00332211;
  Start();
  ChannelContext(nullptr, 1, 0xFF445566);
  EXPECT_EQ(ColourAfterTick(), 0x445566);
}

} // namespace
