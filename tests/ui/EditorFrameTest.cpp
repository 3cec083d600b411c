// The editor's frame, header and footer as the host opens them: tags, title and status written
// by the idle work, the header's bypass pill, the logo, the title's room beside the update pill,
// and a look at the whole window.
#include <gtest/gtest.h>

#include "framework/graphics/ISVGControl.h"
#include "framework/graphics/ITextControl.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "tests/ui/EditorTestSupport.h"
#include "tests/ui/ControlsOfType.h"
#include "ui/ControlTag.h"
#include "ui/EditorLayout.h"
#include "ui/controls/PillToggleControl.h"

namespace elv_ui_test {
namespace {

using elv_test::Rgb;
using elvarossine::ui::kTagStatus;
using elvarossine::ui::kTagTitle;
using quistleden::controls::PillToggleControl;

class EditorFrameTest : public WindowedEditorTest {
 protected:
  int CountTag(int tag) {
    int n = 0;
    G().ForAllControls([&](IControl& c) { n += c.GetTag() == tag; });
    return n;
  }
  ITextControl* Text(int tag) { return dynamic_cast<ITextControl*>(G().GetControlWithTag(tag)); }
  template <class T>
  std::vector<T*> All() {
    return elv_test::ControlsOfType<T>(G());
  }
  PillToggleControl* HeaderPill() {
    for (PillToggleControl* p : All<PillToggleControl>())
      if (p->GetParamIdx() == kBypass)
        return p;
    return nullptr;
  }
  void ChannelName(const char16_t* name, int64_t index) {
    testing_vst3::AttributeList list;
    list.setString(Steinberg::Vst::ChannelContext::kChannelNameKey, reinterpret_cast<const Steinberg::Vst::TChar*>(name));
    list.setInt(Steinberg::Vst::ChannelContext::kChannelIndexKey, index);
    ASSERT_EQ(plugin.setChannelContextInfos(&list), Steinberg::kResultTrue);
  }
};

TEST_F(EditorFrameTest, TitleAndStatusAreTaggedOnceAndFollowTheIdleWork) {
  EXPECT_EQ(CountTag(kTagTitle), 1);
  EXPECT_EQ(CountTag(kTagStatus), 1);
  ASSERT_NE(Text(kTagTitle), nullptr);
  ASSERT_NE(Text(kTagStatus), nullptr);
  EXPECT_STREQ(Text(kTagTitle)->GetStr(), "ELVAROSSINE");
  EXPECT_EQ(Text(kTagTitle)->GetRECT(), elvarossine::ui::kTitleRect);
  EXPECT_EQ(Text(kTagStatus)->GetRECT(), elvarossine::ui::kStatusRect);
  // The idle tick of the pumped run loop writes the status line.
  EXPECT_STREQ(Text(kTagStatus)->GetStr(), "Elvarossine 0.4.21 \xC2\xB7 0 samples latency");

  ChannelName(u"Vocals", 3);
  Pump();
  EXPECT_STREQ(Text(kTagTitle)->GetStr(), "#3: Vocals");

  // A theme change builds new controls: the title keeps the track, the status is written again.
  plugin.SetThemeIndex(3);
  Pump();
  ASSERT_NE(Text(kTagTitle), nullptr);
  EXPECT_STREQ(Text(kTagTitle)->GetStr(), "#3: Vocals");
  EXPECT_STREQ(Text(kTagStatus)->GetStr(), "Elvarossine 0.4.21 \xC2\xB7 0 samples latency");
  EXPECT_EQ(CountTag(kTagTitle), 1);
  EXPECT_EQ(CountTag(kTagStatus), 1);
}

TEST_F(EditorFrameTest, TheHeaderPillReadsActiveLitAndBypassesOnAClick) {
  PillToggleControl* pill = HeaderPill();
  ASSERT_NE(pill, nullptr);
  EXPECT_EQ(pill->GetRECT(), elvarossine::ui::kBypassPillRect);
  EXPECT_EQ(pill->CurrentLook().label, "ACTIVE");
  EXPECT_TRUE(pill->CurrentLook().lit);
  // The dot, 0.6 r from the left end, in the theme's accent.
  const float dotX = 746.f + 0.6f * 15.f + 2.5f;
  EXPECT_EQ(PixelAtBase(dotX, 62.f), (Rgb{21, 232, 121}));

  ClickAt(799, 62);
  EXPECT_EQ(plugin.GetParam(kBypass)->Value(), 1.0);
  EXPECT_EQ(EditCalls(handler, kBypass), (std::vector<std::string>{"begin", "perform", "end"}));
  EXPECT_EQ(pill->CurrentLook().label, "BYPASSED");
  EXPECT_FALSE(pill->CurrentLook().lit);
  EXPECT_NE(PixelAtBase(dotX, 62.f), (Rgb{21, 232, 121}));
}

TEST_F(EditorFrameTest, TheLogoIsTheArtworkAtItsAspectOrTheNameInText) {
  auto logos = All<ISVGControl>();
  ASSERT_EQ(logos.size(), 1u);
  const IRECT r = logos[0]->GetRECT();
  EXPECT_EQ(r.L, 28.f);
  EXPECT_EQ(r.T, 590.f);
  EXPECT_EQ(r.B, 612.f);
  EXPECT_GT(r.W(), 3.f * 22.f);  // a wide word mark

  G().RemoveAllControls();
  elvarossine::ui::AttachLogo(G(), "no-such-logo.svg");
  auto texts = All<ITextControl>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_STREQ(texts[0]->GetStr(), "ELVAROSSINE");
  EXPECT_EQ(texts[0]->GetRECT(), elvarossine::ui::kLogoTextRect);
}

TEST_F(EditorFrameTest, TheTitleEndsBeforeTheUpdatePill) {
  elvarossine::ui::PlaceTitle(&G(), IRECT(600, 47, 736, 77));
  EXPECT_EQ(Text(kTagTitle)->GetRECT(), IRECT(28, 48, 590, 82));
  EXPECT_EQ(Text(kTagTitle)->GetTargetRECT(), IRECT(28, 48, 590, 82));
  elvarossine::ui::PlaceTitle(&G(), IRECT());
  EXPECT_EQ(Text(kTagTitle)->GetRECT(), IRECT(28, 48, 716, 82));
  // Nothing to place without a graphics object.
  elvarossine::ui::PlaceTitle(nullptr, IRECT(600, 47, 736, 77));
}

TEST_F(EditorFrameTest, TheWholeFrameLooksRight) {
  ChannelName(u"Mix Bus", 12);
  Pump();
  // Background, central panel, and the grip in the corner.
  EXPECT_EQ(PixelAtBase(5, 300), (Rgb{10, 10, 10}));
  EXPECT_EQ(PixelAtBase(20, 300), (Rgb{20, 20, 20}));  // beside the SMOOTHER display
  SavePng("editor-frame.png");
  plugin.SetWindowScale(1.5f);
  Pump();
  SavePng("editor-frame-1.50x.png");
}

}  // namespace
}  // namespace elv_ui_test
