// The SMOOTHER panel in the plug-in's own editor, opened through the VST3 view and
// driven with real X events: where its controls are, node selection and DELTA
// across closing and reopening, and a look at the whole window.
#include <gtest/gtest.h>

#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/PillToggleControl.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/panels/CutReadoutControl.h"
#include "ui/panels/LatchButtonControl.h"
#include "ui/panels/NodeChipsControl.h"
#include "ui/panels/NodeReadoutControl.h"
#include "ui/panels/SmootherDisplayControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elv_ui_test {
namespace {

using namespace smoother_panel;

class SmootherStageEditorTest : public WindowedEditorTest {
 protected:
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    G().ForAllControls([&](IControl& c) {
      if (auto* t = dynamic_cast<T*>(&c))
        out.push_back(t);
    });
    return out;
  }
  int& Selected() { return *plugin.GetSelectedNodeRef(); }
  double Value(int paramIdx) { return plugin.GetParam(paramIdx)->Value(); }
};

TEST_F(SmootherStageEditorTest, ThePanelsControlsSitWhereTheLayoutPutsThem) {
  ASSERT_EQ(All<SmootherDisplayControl>().size(), 1u);
  EXPECT_EQ(All<SmootherDisplayControl>()[0]->GetArea(), kDisplayRect);
  EXPECT_EQ(All<SmootherDisplayControl>()[0]->GetTargetRECT(), kDisplayRect);
  ASSERT_EQ(All<NodeReadoutControl>().size(), 1u);
  EXPECT_EQ(All<NodeReadoutControl>()[0]->GetRECT(), kNodeReadoutRect);
  ASSERT_EQ(All<CutReadoutControl>().size(), 1u);
  EXPECT_EQ(All<CutReadoutControl>()[0]->GetRECT(), kCutReadoutRect);
  EXPECT_TRUE(All<CutReadoutControl>()[0]->GetIgnoreMouse());
  ASSERT_EQ(All<LatchButtonControl>().size(), 1u);
  EXPECT_EQ(All<LatchButtonControl>()[0]->GetRECT(), kDeltaLatchRect);
  ASSERT_EQ(All<NodeChipsControl>().size(), 1u);
  EXPECT_EQ(All<NodeChipsControl>()[0]->GetTargetRECT(), kNodeChipsRect);
  // The four SMOOTHER knobs, shifted down into their row.
  std::vector<IRECT> knobs;
  for (auto* k : All<quistleden::controls::RingKnobControl>())
    if (k->GetParamIdx() >= kSmootherDepth && k->GetParamIdx() <= kSmootherRelease)
      knobs.push_back(k->GetRECT());
  EXPECT_EQ(knobs, (std::vector<IRECT>{{28, 394, 88, 454}, {110, 394, 170, 454}, {192, 394, 252, 454}, {274, 394, 334, 454}}));
  int pills = 0;
  for (auto* p : All<quistleden::controls::PillToggleControl>())
    if (p->GetParamIdx() == kSmootherActive && p->GetRECT() == IRECT(766, 111, 852, 135))
      ++pills;
  EXPECT_EQ(pills, 1);
}

TEST_F(SmootherStageEditorTest, SelectionAndDeltaOutliveTheEditor) {
  Selected() = 3;
  // A chip click, a real X event: the third chip selects node 3.
  ClickAt(kNodeChipsRect.L + 100.f + 22.f, kNodeChipsRect.MH());
  EXPECT_EQ(Selected(), 2);
  ClickAt(kDeltaLatchRect.MW(), kDeltaLatchRect.MH());
  EXPECT_TRUE(plugin.GetDeltaListening());
  SavePng("editor-smoother-delta.png");
  view->removed();
  ASSERT_EQ(view->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
  Pump();
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(plugin.GetDeltaListening());
  // Twice is back to the normal output.
  ClickAt(kDeltaLatchRect.MW(), kDeltaLatchRect.MH());
  EXPECT_FALSE(plugin.GetDeltaListening());
  SavePng("editor-smoother.png");
}

TEST_F(SmootherStageEditorTest, ANodeIsDraggedAndResetWithXEvents) {
  SmootherDisplayControl& display = *All<SmootherDisplayControl>()[0];
  float x = 0, y = 0;
  display.NodeCentre(1, x, y);  // node 2 at its default, 12 dB
  handler.calls.clear();
  host.Motion(Win(), Px(x), Px(y));
  host.Button(Win(), Px(x), Px(y), 1, true);
  for (int step = 1; step <= 4; ++step)
    host.Motion(Win(), Px(x), Px(y + 10.f * step), Button1Mask);
  host.Button(Win(), Px(x), Px(y + 40.f), 1, false, Button1Mask);
  Pump();
  EXPECT_EQ(Selected(), 1);
  EXPECT_LT(Value(kNode2Threshold), 12.0);
  EXPECT_EQ(EditCalls(handler, kNode2Threshold).front(), "begin");
  EXPECT_EQ(EditCalls(handler, kNode2Threshold).back(), "end");
  // Two quick clicks on the handle where it now stands bring it back.
  display.NodeCentre(1, x, y);
  host.timeStep = 20;
  host.Click(Win(), Px(x), Px(y));
  host.Click(Win(), Px(x), Px(y));
  host.timeStep = 1000;
  Pump();
  EXPECT_DOUBLE_EQ(Value(kNode2Threshold), plugin.GetParam(kNode2Threshold)->GetDefault());
}

}  // namespace
}  // namespace elv_ui_test
