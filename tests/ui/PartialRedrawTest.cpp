// The editor redraws only what changed between frames; whatever changed and however it changed
// (the host, the plug-in's own state, the mouse), the window must then show exactly the picture
// that a redraw of everything gives, and a frame in which nothing changed draws nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plugin/ElvarossineConfig.h"
#include "tests/ui/EditorTestSupport.h"
#include "ui/panels/SmootherPanel.h"

namespace {

using namespace elv_ui_test;

class PartialRedrawTest : public WindowedEditorTest {
 protected:
  // What the last frames left in the canvas, without drawing anything more.
  std::vector<uint8_t> Shown() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(G().ReadPixels(px, w, h));
    return px;
  }
  void HostSets(int param, double value) {
    plugin.setParamNormalized(static_cast<Steinberg::Vst::ParamID>(param), plugin.GetParam(param)->ToNormalized(value));
  }
  void Move(float x, float y) {
    host.Motion(Win(), Px(x), Px(y));
    Pump();
  }
};

struct Change {
  const char* what;
  std::function<void()> apply;
};

TEST_F(PartialRedrawTest, EveryChangeLeavesTheWholePictureAsAFullRedrawDrawsIt) {
  using smoother_panel::kDeltaLatchRect;
  using smoother_panel::kNodeChipsRect;
  using smoother_panel::kNodeReadoutRect;
  const std::vector<Change> changes = {
      // Node values reach neither the display, the chips nor the readout through a binding.
      {"host moves node 3", [this] { HostSets(kNode3Freq, 1200.0); Pump(); }},
      {"host switches node 5 off", [this] { HostSets(kNode5On, 0.0); Pump(); }},
      {"host sets a knob", [this] { HostSets(kSmootherDepth, 80.0); Pump(); }},
      {"a chip selects node 2", [this] {
         ClickAt(kNodeChipsRect.L + 50.f + 20.f, kNodeChipsRect.MH());
       }},
      {"hover over a readout cell", [this] { Move(kNodeReadoutRect.L + 80.f, kNodeReadoutRect.MH()); }},
      {"hover leaves it", [this] { Move(kNodeReadoutRect.L + 80.f, kNodeReadoutRect.B + 60.f); }},
      {"the DELTA latch", [this] { ClickAt(kDeltaLatchRect.MW(), kDeltaLatchRect.MH()); }},
      {"the plug-in selects node 6", [this] { *plugin.GetSelectedNodeRef() = 5; Pump(); }},
      {"two far apart at once", [this] {
         HostSets(kNode1Q, 3.0);
         HostSets(kWidth, 10.0);
         Pump();
       }},
  };
  for (const Change& c : changes) {
    c.apply();
    const std::vector<uint8_t> shown = Shown();
    int w = 0, h = 0;
    const std::vector<uint8_t> full = Pixels(w, h);
    ASSERT_EQ(shown.size(), full.size()) << c.what;
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      differing += shown[i] != full[i];
    EXPECT_EQ(differing, 0u) << c.what;
  }
}

TEST_F(PartialRedrawTest, AnEditorWithNothingChangingDrawsNoFrame) {
  Pump(4);
  for (int frame = 0; frame < 5; ++frame)
    EXPECT_FALSE(G().RenderFrame(false)) << frame;
  HostSets(kNode2Threshold, 3.0);
  EXPECT_TRUE(G().RenderFrame(false));
  EXPECT_FALSE(G().RenderFrame(false));
}

}  // namespace
