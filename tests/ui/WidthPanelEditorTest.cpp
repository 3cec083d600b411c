// The WIDTH panel's mode switch and decided-mode readout in the open editor: clicks as host
// gestures, the selected segment's look and the status texts.
#include <algorithm>
#include <cstdlib>

#include "dsp/WidthSettings.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/ui/PanelsEditorHarness.h"
#include "tests/ui/PanelsProcessing.h"
#include "ui/panels/DecidedReadoutControl.h"
#include "ui/panels/ModeSwitchControl.h"
#include "ui/panels/WidthStatusText.h"

namespace elv_panels_test {
namespace {

using width_panel::ModeSwitchControl;

TEST(WidthStatusTextTest, TellsWhatTheWidthStageDoesWithTheSource) {
  using namespace elvarossine::dsp;
  struct Case {
    int outputs;
    int decision;
    double mode;
    const char* first;
    const char* second;
  } cases[] = {
      {1, kWidthDecisionStereo, 0, "mono track:", "inert"}, {1, kWidthDecisionNone, 2, "mono track:", "inert"},
      {2, kWidthDecisionNone, 0, "listening", ""},          {2, kWidthDecisionStereo, 0, "chose", "STEREO"},
      {2, kWidthDecisionMono, 0, "chose", "MONO"},          {2, kWidthDecisionMono, 2, "from mono", ""},
      {2, kWidthDecisionStereo, 1, "narrow or wide", ""},   {2, kWidthDecisionNone, 1, "narrow or wide", ""},
      // A chosen mode shows at once, whatever AUTO last decided or before anything was decided.
      {2, kWidthDecisionNone, 2, "from mono", ""},          {2, kWidthDecisionStereo, 2, "from mono", ""},
      {2, kWidthDecisionMono, 1, "narrow or wide", ""},
  };
  for (const Case& c : cases) {
    const auto [first, second] = width_panel::WidthStatusText(c.outputs, c.decision, c.mode);
    EXPECT_EQ(first, c.first) << c.outputs << " " << c.decision << " " << c.mode;
    EXPECT_EQ(second, c.second) << c.outputs << " " << c.decision << " " << c.mode;
  }
}

class WidthPanelEditorTest : public PanelsEditorTest {
 protected:
  ModeSwitchControl& Switch() { return *Find<ModeSwitchControl>(); }
  double Mode() { return plugin.GetParam(kWidthMode)->Value(); }
  // Columns of the readout's rectangle holding any text.
  std::pair<int, int> ReadoutInk(const Frame& f) {
    const IRECT r = Find<width_panel::DecidedReadoutControl>()->GetRECT();
    int lo = 100000, hi = -1;
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
      for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
        if (f.At(x, y).r > 60) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
    return {lo, hi};
  }
};

TEST_F(WidthPanelEditorTest, SegmentsSitAtTheirPlacesAndClicksChooseTheModeInOneGesture) {
  EXPECT_EQ(Switch().GetRECT(), IRECT(472, 434, 538, 524));
  EXPECT_EQ(Switch().SegmentRect(0), IRECT(472, 434, 538, 460));
  EXPECT_EQ(Switch().SegmentRect(1), IRECT(472, 466, 538, 492));
  EXPECT_EQ(Switch().SegmentRect(2), IRECT(472, 498, 538, 524));

  Click(505.f, 511.f);
  EXPECT_DOUBLE_EQ(Mode(), 2.0);
  EXPECT_EQ(Switch().SelectedSegment(), 2);
  gestures.entries.clear();
  Click(505.f, 447.f);
  EXPECT_DOUBLE_EQ(Mode(), 0.0);
  const std::string id = std::to_string(kWidthMode);
  EXPECT_EQ(gestures.For(kWidthMode), (std::vector<std::string>{"B" + id, "P" + id, "E" + id}));
  EXPECT_DOUBLE_EQ(gestures.lastValue, 0.0);

  // A click in a gap changes nothing (the gesture of the press stays empty).
  gestures.entries.clear();
  Click(505.f, 462.f);
  EXPECT_DOUBLE_EQ(Mode(), 0.0);
  EXPECT_EQ(std::count_if(gestures.entries.begin(), gestures.entries.end(),
                          [](const std::string& e) { return e[0] == 'P'; }),
            0);

  Click(505.f, 479.f);
  EXPECT_DOUBLE_EQ(Mode(), 1.0);
  SavePng("width-stereo.png");
  // The selected segment is filled with the translucent accent, the others are not.
  const Frame f = Render();
  const auto on = f.At(480.f, 479.f);
  const auto off = f.At(480.f, 447.f);
  EXPECT_GT(on.b, off.b + 20);
}

TEST_F(WidthPanelEditorTest, AThemeChangeGivesTheSelectedSegmentTheNewAccent) {
  // The selected segment's fill: the accent at alpha 56 over the panel beneath.
  const auto fillMatches = [&](const iplug::igraphics::IColor& accent) {
    const Frame f = Render();
    const IRECT on = Switch().SegmentRect(Switch().SelectedSegment());
    const IRECT off = Switch().SegmentRect((Switch().SelectedSegment() + 1) % 3);
    const auto under = f.At(off.L + 14.f, off.MH());
    const auto got = f.At(on.L + 14.f, on.MH());
    const float a = 56.f / 255.f;
    const auto near = [&](int g, int want, int bg) { return std::abs(g - static_cast<int>(a * want + (1 - a) * bg)) <= 6; };
    return near(got.r, accent.R, under.r) && near(got.g, accent.G, under.g) && near(got.b, accent.B, under.b);
  };
  const iplug::igraphics::IColor before = plugin.GetAccentColor(255);
  EXPECT_TRUE(fillMatches(before));
  plugin.SetThemeIndex((plugin.GetThemeIndex() + 1) % 5);
  Pump();
  const iplug::igraphics::IColor after = plugin.GetAccentColor(255);
  ASSERT_FALSE(after == before);
  EXPECT_TRUE(fillMatches(after));
  SavePng("width-theme-changed.png");
}

TEST_F(WidthPanelEditorTest, TheSwitchFollowsTheParameterFromTheHost) {
  Steinberg::Vst::IEditController* controller = &plugin;
  controller->setParamNormalized(kWidthMode, 1.0);
  Pump();
  EXPECT_EQ(Switch().SelectedSegment(), 2);
  controller->setParamNormalized(kWidthMode, 0.5);
  Pump();
  EXPECT_EQ(Switch().SelectedSegment(), 1);
}

TEST_F(WidthPanelEditorTest, AfterAStateRestoreTheReadoutShowsTheChosenModeBeforeAnyAudio) {
  struct Case {
    double mode;
    const char* first;
  } cases[] = {{2.0, "from mono"}, {1.0, "narrow or wide"}, {0.0, "listening"}};
  for (const Case& c : cases) {
    Elvarossine* source = new Elvarossine(iplug::InstanceInfo{});
    source->GetParam(kWidthMode)->Set(c.mode);
    testing_vst3::MemoryStream stream;
    ASSERT_EQ(source->getState(&stream), Steinberg::kResultOk);
    source->release();
    stream.Rewind();
    ASSERT_EQ(plugin.setState(&stream), Steinberg::kResultOk);
    Pump();
    EXPECT_EQ(plugin.GetWidthStatusText(), (std::pair<std::string, std::string>{c.first, ""})) << c.mode;
    EXPECT_EQ(Switch().SelectedSegment(), static_cast<int>(c.mode));
  }
}

TEST_F(WidthPanelEditorTest, TheReadoutIsCentredAndShowsAMonoTrackAsInert) {
  ASSERT_EQ(plugin.GetWidthStatusText(), (std::pair<std::string, std::string>{"listening", ""}));
  const auto [lo, hi] = ReadoutInk(Render());
  ASSERT_GT(hi, lo);
  EXPECT_NEAR(0.5f * static_cast<float>(lo + hi), 505.f, 2.f);

  PrepareProcessing(plugin, Steinberg::Vst::SpeakerArr::kMono);
  ProcessSine(plugin, 1, 0.5, 2);
  EXPECT_EQ(plugin.GetWidthStatusText(), (std::pair<std::string, std::string>{"mono track:", "inert"}));
  Pump();
  const Frame f = Render();
  SavePng("width-mono-track.png");
  const auto [monoLo, monoHi] = ReadoutInk(f);
  EXPECT_NEAR(0.5f * static_cast<float>(monoLo + monoHi), 505.f, 2.f);
  // The second part is bright: somewhere right of the centre a near-white pixel.
  int brightest = 0;
  for (int x = 506; x < monoHi; ++x)
    for (int y = 534; y < 545; ++y)
      brightest = std::max(brightest, f.At(x, y).r);
  EXPECT_GT(brightest, 200);
}

}  // namespace
}  // namespace elv_panels_test
