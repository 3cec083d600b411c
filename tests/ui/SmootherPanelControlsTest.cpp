// The SMOOTHER panel's small controls: node chips, node readout with its typed
// values, CUT readout hold and the DELTA latch, on the plug-in's shared state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/IKeyPress.h"
#include "tests/ui/SmootherPanelFixture.h"
#include "tests/ui/ControlsOfType.h"
#include "ui/panels/CutReadoutControl.h"
#include "ui/panels/NodeChipsControl.h"
#include "ui/panels/NodeReadoutControl.h"
#include "ui/panels/SmootherDisplayControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elv_ui_test {
namespace {

using namespace smoother_panel;
using Strings = std::vector<std::string>;

const IColor kAccent(255, 80, 200, 160);

class SmootherPanelControlsTest : public SmootherPanelFixture {
 protected:
  SmootherPanelControlsTest() { AttachSmootherPanel(*plugin, *g, kAccent); }
  template <class T>
  T* Find() {
    return elv_test::FirstControlOfType<T>(*g);
  }
  void Key(int vk, const std::string& text = "") {
    IKeyPress k;
    k.vk = vk;
    k.utf8 = text;
    g->OnKeyDown(k);
  }
  void Type(const std::string& text) {
    for (char c : text)
      Key(kVK_NONE, std::string(1, c));
    Key(kVK_RETURN);
  }
  float CellX(const NodeReadoutControl& r, int cell) { return r.CellTextRect(cell).MW(); }
};

TEST(NodeChipLabelTest, WholeKilohertzDropTheirPointZero) {
  struct Case {
    double hz;
    const char* label;
  } cases[] = {{800, "800"}, {999.4, "999"}, {2000, "2k"}, {2500, "2.5k"}, {9960, "10k"}, {10000, "10k"}, {20000, "20k"}};
  for (const Case& c : cases)
    EXPECT_EQ(NodeChipsControl::ChipLabel(c.hz), c.label) << c.hz;
}

TEST_F(SmootherPanelControlsTest, ChipsSelectFirstAndToggleTheSelectedNode) {
  const IRECT chips = kNodeChipsRect;
  auto chipCentre = [&](int i) { return chips.L + 50.f * i + 22.f; };
  Selected() = 3;
  // Another chip only selects, for every node control at once.
  Click(chipCentre(1), chips.MH(), Left());
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(Calls().empty());
  // The selected chip switches its node, in one gesture, both ways.
  Click(chipCentre(1), chips.MH(), Left());
  EXPECT_DOUBLE_EQ(Value(kNode2On), 0.0);
  Click(chipCentre(1), chips.MH(), IMouseMod(false, true));
  EXPECT_DOUBLE_EQ(Value(kNode2On), 1.0);
  EXPECT_EQ(Calls(), (Strings{"begin 13", "perform 13", "end 13", "begin 13", "perform 13", "end 13"}));
  // The gap between chips is no chip.
  Clear();
  Click(chips.L + 47.f, chips.MH(), Left());
  EXPECT_EQ(Selected(), 1);
  EXPECT_TRUE(Calls().empty());
  // A selection made on the display shows in the readout's title and the chips alike.
  float x = 0, y = 0;
  Find<SmootherDisplayControl>()->NodeCentre(4, x, y);
  Click(x, y, Left());
  EXPECT_EQ(Selected(), 4);
  EXPECT_EQ(Find<NodeReadoutControl>()->GetColumnText(Selected(), 0), "6.00 kHz");
}

TEST_F(SmootherPanelControlsTest, ReadoutShowsTheSelectedNodeAndTakesTypedValues) {
  NodeReadoutControl& r = *Find<NodeReadoutControl>();
  Selected() = 1;
  EXPECT_EQ(r.GetColumnText(1, 0), "200 Hz");
  EXPECT_EQ(r.GetColumnText(1, 2), "Q 1.5");
  EXPECT_EQ(r.GetColumnText(1, 3), "80 %");
  // Every cell's entry is 64 wide around its frame; hover frames reach 2 left of the text.
  for (int cell = 0; cell < 4; ++cell) {
    EXPECT_FLOAT_EQ(r.EntryRect(cell).W(), 64.f) << cell;
    EXPECT_FLOAT_EQ(r.CellFrameRect(cell).L, r.CellTextRect(cell).L - 2.f);
    EXPECT_FLOAT_EQ(r.CellFrameRect(cell).R, r.CellTextRect(cell).R);
  }
  EXPECT_EQ(r.HitTestColumn(r.CellTextRect(1).L - 2.f, kNodeReadoutRect.T + 1.f), 1);
  EXPECT_EQ(r.HitTestColumn(r.CellTextRect(1).R, kNodeReadoutRect.MH()), -1);
  // A right click opens nothing; a left click on the frequency opens an entry, and 1.2k is 1200 Hz.
  Click(CellX(r, 0), kNodeReadoutRect.MH(), IMouseMod(false, true));
  EXPECT_FALSE(g->IsInPlatformTextEntry());
  Click(CellX(r, 0), kNodeReadoutRect.MH(), Left());
  ASSERT_EQ(g->GetControlInTextEntry(), &r);
  EXPECT_EQ(r.GetEntryParam(), kNode2Freq);
  // The entry belongs to the node it was opened for, even when the selection moves on.
  Selected() = 5;
  Type("1.2k");
  EXPECT_DOUBLE_EQ(Value(kNode2Freq), 1200.0);
  EXPECT_EQ(Calls(), (Strings{"begin 10", "perform 10", "end 10"}));
  EXPECT_EQ(r.GetEntryParam(), -1);
  // In the Q cell the k is not a thousand: 2.5k is 2.5.
  Clear();
  Click(CellX(r, 2), kNodeReadoutRect.MH(), Left());
  Type("2.5k");
  EXPECT_DOUBLE_EQ(Value(kNode6Q), 2.5);
  // Text without a number changes nothing and tells the host nothing.
  Clear();
  Click(CellX(r, 1), kNodeReadoutRect.MH(), Left());
  Type("loud");
  EXPECT_TRUE(Calls().empty());
  EXPECT_DOUBLE_EQ(Value(kNode6Threshold), kSpreadNodes[5].threshold);
  // Depth, typed with its unit.
  Click(CellX(r, 3), kNodeReadoutRect.MH(), Left());
  Type("35 %");
  EXPECT_DOUBLE_EQ(Value(kNode6Depth), 35.0);
}

TEST_F(SmootherPanelControlsTest, EntriesStartFromTheShownValueAndOnlyOneOpens) {
  // A readout that records what its entry commits.
  struct Recording : NodeReadoutControl {
    using NodeReadoutControl::NodeReadoutControl;
    void OnTextEntryCompletion(const char* str, int valIdx) override {
      committed.push_back(str);
      NodeReadoutControl::OnTextEntryCompletion(str, valIdx);
    }
    std::vector<std::string> committed;
  };
  g->RemoveAllControls();
  auto* r = static_cast<Recording*>(g->AttachControl(new Recording(kNodeReadoutRect, kNode1Freq, &Selected())));
  Selected() = 3;
  Click(CellX(*r, 0), kNodeReadoutRect.MH(), Left());
  Key(kVK_RETURN);
  Click(CellX(*r, 2), kNodeReadoutRect.MH(), Left());
  Key(kVK_RETURN);
  EXPECT_EQ(r->committed, (Strings{"2.00 kHz", "1.00"}));
  // The prefilled frequency commits unchanged, k and all.
  EXPECT_DOUBLE_EQ(Value(kNode4Freq), 2000.0);
  // While an entry is open, a press on another cell commits it rather than opening a second one.
  Click(CellX(*r, 1), kNodeReadoutRect.MH(), Left());
  ASSERT_TRUE(g->IsInPlatformTextEntry());
  Click(CellX(*r, 3), kNodeReadoutRect.MH(), Left());
  EXPECT_EQ(r->committed.back(), "+6.0 dB");
  EXPECT_FALSE(g->IsInPlatformTextEntry());
}

TEST_F(SmootherPanelControlsTest, HoverFollowsTheCellUnderTheMouse) {
  g->EnableMouseOver(true);
  NodeReadoutControl& r = *Find<NodeReadoutControl>();
  Move(CellX(r, 2), kNodeReadoutRect.MH(), IMouseMod());
  EXPECT_EQ(r.GetHoverColumn(), 2);
  Move(kNodeReadoutRect.L + 10.f, kNodeReadoutRect.MH(), IMouseMod());
  EXPECT_EQ(r.GetHoverColumn(), -1);
  Move(CellX(r, 0), kNodeReadoutRect.MH(), IMouseMod());
  Move(400.f, 600.f, IMouseMod());
  EXPECT_EQ(r.GetHoverColumn(), -1);
}

TEST(CutReadoutTest, HoldsAPeakThenFallsTowardsTheLiveValue) {
  float live = 0.05f;
  CutReadoutControl c(kCutReadoutRect, [&live] { return live; });
  const int64_t ms = 1'000'000;
  int64_t now = 0;
  c.Advance(now);
  EXPECT_EQ(c.ValueText(), "0.0 dB");
  live = 0.06f;
  c.Advance(now += 16 * ms);
  EXPECT_EQ(c.ValueText(), "\xE2\x88\x92" "0.1 dB");
  live = 6.f;
  c.Advance(now += 16 * ms);
  live = 0.f;
  // 1.5 s of hold (93 frames of 16 ms), then a fall by 6 x 0.016 of the distance per frame.
  for (int f = 0; f < 93; ++f) {
    c.Advance(now += 16 * ms);
    ASSERT_FLOAT_EQ(c.GetHeldCutDb(), 6.f) << f;
  }
  EXPECT_EQ(c.ValueText(), "\xE2\x88\x92" "6.0 dB");
  c.Advance(now += 16 * ms);
  EXPECT_NEAR(c.GetHeldCutDb(), 6.f * (1.f - 0.096f), 1e-4f);
  int frames = 0;
  while (c.ValueText() != "0.0 dB" && frames < 1000) {
    c.Advance(now += 16 * ms);
    ++frames;
  }
  EXPECT_LT(frames, 100);
  EXPECT_LE(c.GetHeldCutDb(), 0.05f);
}

TEST(CutReadoutTest, ALateFrameCountsAsAQuarterSecond) {
  float live = 6.f;
  CutReadoutControl c(kCutReadoutRect, [&live] { return live; });
  int64_t now = 0;
  c.Advance(now);
  live = 0.f;
  // Six late frames: 1.5 s of hold at most, so the value still holds.
  for (int f = 0; f < 6; ++f)
    c.Advance(now += 2'000'000'000);
  EXPECT_FLOAT_EQ(c.GetHeldCutDb(), 6.f);
  // The next one falls by 6 x 0.25 = 1.5 of the way: all the way.
  c.Advance(now += 2'000'000'000);
  EXPECT_FLOAT_EQ(c.GetHeldCutDb(), 0.f);
}

TEST_F(SmootherPanelControlsTest, DeltaLatchFlipsThePluginsStateWhichOutlivesTheEditor) {
  const IRECT latch = kDeltaLatchRect;
  EXPECT_FALSE(plugin->GetDeltaListening());
  Click(latch.MW(), latch.MH(), Left());
  EXPECT_TRUE(plugin->GetDeltaListening());
  // No parameter: the host hears nothing of it.
  EXPECT_TRUE(Calls().empty());
  // A rebuild keeps the latch and the selected node.
  Selected() = 2;
  g->RemoveAllControls();
  AttachSmootherPanel(*plugin, *g, kAccent);
  EXPECT_TRUE(plugin->GetDeltaListening());
  EXPECT_EQ(Selected(), 2);
  Click(latch.MW(), latch.MH(), IMouseMod(false, true));
  EXPECT_FALSE(plugin->GetDeltaListening());
}

}  // namespace
}  // namespace elv_ui_test
