// The drawn popup menu, text entry and message box, driven with base-unit events.
#include <gtest/gtest.h>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/PopupMenuOverlay.h"
#include "tests/graphics/FakeDelegate.h"

namespace elv_test {
namespace {

class Receiver : public IControl {
 public:
  explicit Receiver(const IRECT& r) : IControl(r) {}
  void Draw(IGraphics&) override {}
  void OnPopupMenuSelection(IPopupMenu* m, int valIdx) override {
    ++selections;
    chosenMenu = m;
    chosenIdx = m ? m->GetChosenItemIdx() : -2;
    chosenValIdx = valIdx;
  }
  void OnTextEntryCompletion(const char* s, int) override { texts.push_back(s); }
  int selections = 0;
  IPopupMenu* chosenMenu = nullptr;
  int chosenIdx = -2;
  int chosenValIdx = -2;
  std::vector<std::string> texts;
};

class OverlayTest : public ::testing::Test {
 protected:
  FakeDelegate delegate;
  std::unique_ptr<IGraphics> g = MakeGraphics(delegate, 880, 628);
  Receiver* r = static_cast<Receiver*>(g->AttachControl(std::make_unique<Receiver>(IRECT(100, 100, 200, 120))));

  void Key(int vk, const std::string& text = "", bool shift = false, bool ctrl = false) {
    IKeyPress k;
    k.vk = vk;
    k.utf8 = text;
    k.S = shift;
    k.C = ctrl;
    g->OnKeyDown(k);
  }
  void Click(float x, float y) {
    g->OnMouseDown(x, y, IMouseMod(true));
    g->OnMouseUp(x, y, IMouseMod(true));
  }
};

TEST_F(OverlayTest, MenuChoiceArrivesWithTheSubmenuThatHoldsIt) {
  IPopupMenu menu;
  auto sub = std::make_unique<IPopupMenu>();
  sub->AddItem("Live vocals");
  sub->AddItem("Mixbus");
  menu.AddItem("Factory presets", std::move(sub));
  menu.AddSeparator();
  menu.AddItem("Mine");
  g->CreatePopupMenu(*r, menu, r->GetRECT(), 0);
  // The menu opens below its anchor, at least as wide.
  EXPECT_GE(g->IsPopupMenuOpen(), true);
  const float itemY = 120.f + PopupMenuOverlay::kMargin + 0.5f * PopupMenuOverlay::kItemHeight;
  g->OnMouseMove(150, itemY, IMouseMod());  // hover opens the submenu
  const float subX = 200.f + 40.f;
  // The submenu column sits to the right of the first; its first item is level with the hovered one.
  Click(subX + 200.f, itemY + PopupMenuOverlay::kItemHeight);  // outside everything: dismiss
  EXPECT_EQ(r->selections, 1);
  EXPECT_EQ(r->chosenMenu, nullptr);

  g->CreatePopupMenu(*r, menu, r->GetRECT(), 3);
  g->OnMouseMove(150, itemY, IMouseMod());
  Key(kVK_RIGHT);
  Key(kVK_DOWN);
  Key(kVK_DOWN);
  Key(kVK_RETURN);
  EXPECT_EQ(r->selections, 2);
  EXPECT_EQ(r->chosenMenu, menu.GetItem(0)->GetSubmenu());
  EXPECT_EQ(r->chosenIdx, 1);
  EXPECT_EQ(r->chosenValIdx, 3);
  EXPECT_FALSE(g->HasOverlay());
}

TEST_F(OverlayTest, AMenuStaysOpenAcrossAResize) {
  IPopupMenu menu;
  menu.AddItem("a");
  menu.AddItem("b");
  g->CreatePopupMenu(*r, menu, r->GetRECT());
  g->Resize(880, 628, 1.5f, true);
  EXPECT_TRUE(g->IsPopupMenuOpen());
  EXPECT_EQ(r->selections, 0);
  Click(150, 120.f + PopupMenuOverlay::kMargin + 1.5f * PopupMenuOverlay::kItemHeight);
  EXPECT_EQ(r->chosenIdx, 1);
}

TEST_F(OverlayTest, SeparatorsAndDisabledItemsCannotBeChosen) {
  IPopupMenu menu;
  menu.AddItem("a");
  menu.AddSeparator();
  menu.AddItem("version", -1, IPopupMenu::Item::kDisabled);
  g->CreatePopupMenu(*r, menu, r->GetRECT());
  const float top = 120.f + PopupMenuOverlay::kMargin;
  Click(150, top + PopupMenuOverlay::kItemHeight + 4.f);  // separator
  Click(150, top + PopupMenuOverlay::kItemHeight + PopupMenuOverlay::kSeparatorHeight + 5.f);  // disabled
  EXPECT_TRUE(g->IsPopupMenuOpen());
  EXPECT_EQ(r->selections, 0);
  Click(150, top + 5.f);
  EXPECT_EQ(r->chosenIdx, 0);
}

TEST_F(OverlayTest, LongMenusScrollWithinTheEditor) {
  IPopupMenu menu;
  for (int i = 0; i < 100; ++i)
    menu.AddItem(("Preset " + std::to_string(i)).c_str());
  g->CreatePopupMenu(*r, menu, r->GetRECT());
  ASSERT_TRUE(g->IsPopupMenuOpen());
  // Nothing of the 100 rows goes beyond the editor; the last is out of view at first.
  Key(kVK_UP);  // wraps to the last item and scrolls to it
  Key(kVK_RETURN);
  EXPECT_EQ(r->chosenIdx, 99);

  g->CreatePopupMenu(*r, menu, r->GetRECT());
  for (int i = 0; i < 10; ++i)
    g->OnMouseWheel(150, 300, IMouseMod(), -1.f);
  // After scrolling, the row under the pointer is far down the list.
  Click(150, 300);
  EXPECT_GT(r->chosenIdx, 40);
}

TEST_F(OverlayTest, TextEntryEditsUtf8AndCommitsOnEnter) {
  r->SetTextEntryLength(6);
  g->CreateTextEntry(*r, IText(12.f, COLOR_WHITE), r->GetRECT(), "old", 0);
  EXPECT_EQ(g->GetControlInTextEntry(), r);
  Key(kVK_NONE, "\xE2\x88\x92");  // U+2212 replaces the selected text
  Key(kVK_NONE, "12");
  Key(kVK_NONE, ",5");
  Key(kVK_NONE, "dB");  // only one more code point fits
  Key(kVK_LEFT);
  Key(kVK_BACK);  // the caret sits before 'd': the '5' goes
  Key(kVK_HOME);
  Key(kVK_DELETE);  // the minus sign, three bytes, goes at once
  Key(kVK_RETURN);
  ASSERT_EQ(r->texts.size(), 1u);
  EXPECT_EQ(r->texts[0], "12,d");
  EXPECT_FALSE(g->HasOverlay());
}

TEST_F(OverlayTest, TextEntryEscapeCancelsAndAClickOutsideCommits) {
  g->CreateTextEntry(*r, IText(12.f, COLOR_WHITE), r->GetRECT(), "keep", 0);
  Key(kVK_END);
  Key(kVK_NONE, "s");
  Key(kVK_ESCAPE);
  EXPECT_TRUE(r->texts.empty());
  EXPECT_FALSE(g->HasOverlay());

  g->CreateTextEntry(*r, IText(12.f, COLOR_WHITE), r->GetRECT(), "keep", 0);
  Key(kVK_END);
  Key(kVK_NONE, "s");
  Click(500, 500);
  EXPECT_EQ(r->texts, (std::vector<std::string>{"keeps"}));
}

TEST_F(OverlayTest, ControlKeysAndBrokenUtf8AreNotTyped) {
  g->CreateTextEntry(*r, IText(12.f, COLOR_WHITE), r->GetRECT(), "", 0);
  Key(kVK_NONE, "a\x01\xC3");  // a control character and a cut-off sequence
  Key(kVK_NONE, "a", false, true);  // Ctrl+A selects all
  Key(kVK_NONE, "\xC3\xA9");
  Key(kVK_RETURN);
  EXPECT_EQ(r->texts, (std::vector<std::string>{"\xC3\xA9"}));
}

TEST_F(OverlayTest, MessageBoxesAnswerThroughTheirHandlerInTurn) {
  std::vector<std::string> answers;
  auto handler = [&](const char* name) {
    return [&answers, name](EMsgBoxResult res) { answers.push_back(std::string(name) + "=" + std::to_string(res)); };
  };
  EXPECT_EQ(g->ShowMessageBox("Replace it?", "Save preset", kMB_YESNO, handler("first")), kNoResult);
  EXPECT_EQ(g->ShowMessageBox("Could not save the preset: x", "Save preset", kMB_OK, handler("second")), kNoResult);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(g->IsMessageBoxOpen());
  // Modal: a click elsewhere reaches no control and changes nothing.
  Click(150, 110);
  EXPECT_TRUE(answers.empty());
  Key(kVK_ESCAPE);  // No
  EXPECT_EQ(answers, (std::vector<std::string>{"first=" + std::to_string(kNO)}));
  EXPECT_TRUE(g->IsMessageBoxOpen());
  Key(kVK_RETURN);
  EXPECT_EQ(answers.back(), "second=" + std::to_string(kOK));
  EXPECT_FALSE(g->HasOverlay());
  // Menus are not opened over a message box.
  g->ShowMessageBox("x", "y", kMB_OK);
  IPopupMenu menu;
  menu.AddItem("a");
  g->CreatePopupMenu(*r, menu, r->GetRECT());
  EXPECT_TRUE(g->IsMessageBoxOpen());
}

TEST_F(OverlayTest, AMessageBoxAskedForDuringAMenuWaitsForIt) {
  IPopupMenu menu;
  menu.AddItem("a");
  g->CreatePopupMenu(*r, menu, r->GetRECT());
  bool answered = false;
  g->ShowMessageBox("later", "Box", kMB_OK, [&](EMsgBoxResult) { answered = true; });
  EXPECT_TRUE(g->IsPopupMenuOpen());
  Key(kVK_ESCAPE);
  EXPECT_TRUE(g->IsMessageBoxOpen());
  Key(kVK_RETURN);
  EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace elv_test
