// The update pill with a published update of its own check: where it sits, what it tells the
// layout, how it reacts to the mouse, and the page it opens.
#include <gtest/gtest.h>

#include <mutex>

#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/UpdatePillControl.h"
#include "updates/UpdateCheck.h"

namespace elv_ui_test {
namespace {

using elv_test::Rgb;
using quistleden::controls::UpdatePillControl;
using quistleden::controls::UpdatePillStyle;
using quistleden::updates::UpdateCheck;
using quistleden::updates::UpdateInfo;

const IRECT kArea(576, 47, 736, 77);
const UpdatePillStyle kStyle{IColor(255, 252, 120, 92), IColor(255, 253, 146, 124), IColor(255, 10, 10, 10),
                             IText(11.5f, IColor(255, 250, 250, 250), "Roboto-Regular")};
const Rgb kFill{252, 120, 92};
const Rgb kHoverFill{253, 146, 124};
const Rgb kBackground{10, 10, 10};

quistleden::updates::UpdateCheckConfig ConfigIn(const std::filesystem::path& folder) {
  quistleden::updates::UpdateCheckConfig config;
  config.productId = "elvarossine";
  config.currentVersion = "0.4.21";
  config.folder = folder;
  config.feedUrl = "http://127.0.0.1:9/updates.json";
  config.permission = [] { return false; };
  return config;
}

class UpdatePillTest : public WindowedEditorTest {
 protected:
  void SetUp() override {
    WindowedEditorTest::SetUp();
    if (IsSkipped())
      return;
    G().RemoveAllControls();
    G().AttachPanelBackground(IColor(255, 10, 10, 10));
    G().EnableMouseOver(true);
    pill = static_cast<UpdatePillControl*>(G().AttachControl(
        std::make_unique<UpdatePillControl>(kArea, kStyle, &check, [this](const IRECT& r) { hookCalls.push_back(r); })));
  }
  // What the check's runner would publish after a pass.
  void Publish(std::optional<UpdateInfo> update) {
    std::lock_guard<std::mutex> lock(check.stateMutex);
    check.publishedUpdate = std::move(update);
    ++check.changeCount;
  }
  float LabelWidth(const char* label) {
    IRECT r = kArea;
    return G().MeasureText(kStyle.text, label, r);
  }

  elvarossine::presets::testing::TestFolder folder;
  UpdateCheck check{ConfigIn(folder.Path())};
  UpdatePillControl* pill = nullptr;
  std::vector<IRECT> hookCalls;
};

TEST_F(UpdatePillTest, WithoutAnUpdateItTakesNoRoomAndIsNeverHit) {
  Pump(4);
  EXPECT_TRUE(pill->GetPillRect().Empty());
  EXPECT_TRUE(hookCalls.empty());
  EXPECT_FALSE(pill->IsHit(700, 62));
  EXPECT_EQ(G().GetMouseControl(700, 62), nullptr);
  EXPECT_EQ(PixelAtBase(720, 62), kBackground);
}

TEST_F(UpdatePillTest, APublishedVersionGrowsFromTheRightEdgeAndTellsTheLayout) {
  Publish(UpdateInfo{"0.5.0", "https://www.quistleden.com/elvarossine/0.5.0"});
  Pump();
  EXPECT_EQ(pill->GetLabel(), "0.5.0 AVAILABLE");
  const IRECT r = pill->GetPillRect();
  EXPECT_FLOAT_EQ(r.R, 736.f);
  EXPECT_FLOAT_EQ(r.T, 47.f);
  EXPECT_FLOAT_EQ(r.B, 77.f);
  EXPECT_NEAR(r.W(), LabelWidth("0.5.0 AVAILABLE") + 20.f, 1e-3);
  EXPECT_LT(r.W(), kArea.W());
  ASSERT_EQ(hookCalls.size(), 1u);
  EXPECT_EQ(hookCalls[0], r);
  // The body leaves a tenth of the height above and below; left of the pill the area is free.
  EXPECT_EQ(PixelAtBase(r.L + 3.f, 62.f), kFill);
  EXPECT_EQ(PixelAtBase(r.R - 5.f, 47.f + 1.f), kBackground);
  EXPECT_EQ(PixelAtBase(r.L - 4.f, 62.f), kBackground);
  EXPECT_TRUE(pill->IsHit(r.L + 1.f, 62.f));
  EXPECT_FALSE(pill->IsHit(r.L - 1.f, 62.f));
  SavePng("update-pill.png");

  // Nothing changed: no second call of the hook.
  Publish(UpdateInfo{"0.5.0", "https://www.quistleden.com/elvarossine/0.5.0"});
  Pump();
  EXPECT_EQ(hookCalls.size(), 1u);

  // Gone again: the hook hears of the empty rectangle and the area is background.
  Publish(std::nullopt);
  Pump();
  ASSERT_EQ(hookCalls.size(), 2u);
  EXPECT_TRUE(hookCalls[1].Empty());
  EXPECT_EQ(PixelAtBase(r.L + 3.f, 62.f), kBackground);
}

TEST_F(UpdatePillTest, ALabelWiderThanTheAreaIsCutToIt) {
  Publish(UpdateInfo{"10.200.3000-with-a-very-long-name", "https://www.quistleden.com/x"});
  Pump();
  EXPECT_EQ(pill->GetPillRect(), kArea);
}

TEST_F(UpdatePillTest, TheHandShowsOverThePillAndAClickOpensThePageOnce) {
  FakeBrowser browser;
  Publish(UpdateInfo{"0.5.0", "https://www.quistleden.com/elvarossine/0.5.0"});
  Pump();
  const IRECT r = pill->GetPillRect();
  host.Motion(Win(), Px(r.MW()), Px(r.MH()));
  Pump();
  EXPECT_EQ(G().GetMouseCursor(), ECursor::HAND);
  EXPECT_EQ(PixelAtBase(r.L + 3.f, 62.f), kHoverFill);
  host.Motion(Win(), Px(300), Px(300));
  Pump();
  EXPECT_EQ(G().GetMouseCursor(), ECursor::ARROW);
  EXPECT_EQ(PixelAtBase(r.L + 3.f, 62.f), kFill);

  ClickAt(r.MW(), r.MH());
  ClickAt(r.MW() + 5.f, r.MH());
  EXPECT_EQ(browser.Opened(2), (std::vector<std::string>{"https://www.quistleden.com/elvarossine/0.5.0",
                                                          "https://www.quistleden.com/elvarossine/0.5.0"}));
  // The empty part of the area lets the click through and opens nothing.
  ClickAt(kArea.L + 2.f, r.MH());
  EXPECT_EQ(browser.Opened(3, 30).size(), 2u);
}

TEST_F(UpdatePillTest, OnlyHttpsPagesAreOpened) {
  FakeBrowser browser;
  Publish(UpdateInfo{"0.5.0", "http://www.quistleden.com/elvarossine/0.5.0"});
  Pump();
  ClickAt(pill->GetPillRect().MW(), 62.f);
  Publish(UpdateInfo{"0.5.1", "https://www.quistleden.com/elvarossine/0.5.1"});
  Pump();
  ClickAt(pill->GetPillRect().MW(), 62.f);
  EXPECT_EQ(browser.Opened(1), (std::vector<std::string>{"https://www.quistleden.com/elvarossine/0.5.1"}));
}

TEST_F(UpdatePillTest, ANewTextStyleIsMeasuredAgain) {
  Publish(UpdateInfo{"0.5.0", "https://www.quistleden.com/p"});
  Pump();
  const float before = pill->GetPillRect().W();
  pill->SetText(kStyle.text.WithSize(16.f));
  EXPECT_GT(pill->GetPillRect().W(), before);
  EXPECT_EQ(hookCalls.size(), 2u);
}

}  // namespace
}  // namespace elv_ui_test
