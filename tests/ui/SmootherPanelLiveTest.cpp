// The SMOOTHER panel on a plug-in that processes audio: a loud tone through the
// Smoother stage shows in the display, its cut in the CUT readout, and the
// panel is saved as a picture of the real thing.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/graphics/IPanelControl.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"
#include "tests/ui/EditorTestSupport.h"
#include "tests/ui/SmootherPanelFixture.h"
#include "tests/support/XDisplayRequired.h"
#include "tests/ui/ControlsOfType.h"
#include "ui/panels/CutReadoutControl.h"
#include "ui/panels/SmootherDisplayControl.h"
#include "ui/panels/SmootherPanel.h"

namespace elv_ui_test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace smoother_panel;

constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

class SmootherPanelLiveTest : public SmootherPanelFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(static_cast<IComponent*>(plugin.get())->initialize(nullptr), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    ASSERT_EQ(static_cast<IAudioProcessor*>(plugin.get())->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    Set(kSmootherDepth, 100.0);
    // Offline, so that the time the editor takes between blocks (opening its window, drawing
    // frames) never counts as a pause that restarts the stage under the test.
    auto setup = testing_vst3::MakeSetup(kRate, kSample64, kOffline);
    ASSERT_EQ(static_cast<IAudioProcessor*>(plugin.get())->setupProcessing(setup), kResultOk);
    ASSERT_EQ(static_cast<IComponent*>(plugin.get())->setActive(true), kResultOk);
    ASSERT_EQ(static_cast<IAudioProcessor*>(plugin.get())->setProcessing(true), kResultOk);
    // What the editor's opening tells the audio path: someone is looking.
    plugin->OnUIOpen();
    g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    g->LoadFont("RobotoCondensed-Bold", "RobotoCondensed-Bold.ttf");
    g->AttachPanelBackground(IColor(255, 10, 10, 10));
    g->AttachControl(new IPanelControl(IRECT(14, 96, 866, 574), IColor(255, 20, 20, 20)));
    AttachSmootherPanel(*plugin, *g, plugin->GetAccentColor(255));
  }
  void TearDown() override {
    if (g)
      g->CloseWindow();
    plugin->OnUIClose();
    static_cast<IComponent*>(plugin.get())->setActive(false);
    static_cast<IComponent*>(plugin.get())->terminate();
  }
  template <class T>
  T* Find() {
    return elv_test::FirstControlOfType<T>(*g);
  }
  // Blocks of a loud 1 kHz tone over a little noise.
  void Process(int blocks) {
    for (int b = 0; b < blocks; ++b) {
      testing_vst3::ProcessBlockData<double> block(2, 2, 512);
      block.data.processMode = kOffline;
      for (int i = 0; i < 512; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double n = 0.02 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
        const double x = 0.4 * std::sin(2.0 * kPi * 1000.0 * static_cast<double>(phase++) / kRate) + n;
        block.In(0)[static_cast<size_t>(i)] = x;
        block.In(1)[static_cast<size_t>(i)] = x;
      }
      ASSERT_EQ(static_cast<IAudioProcessor*>(plugin.get())->process(block.data), kResultOk);
    }
  }
  long phase = 0;
  uint32_t noise = 1;
};

TEST_F(SmootherPanelLiveTest, AToneShowsInTheDisplayAndItsCutInTheReadout) {
  Process(40);
  SmootherDisplayControl& display = *Find<SmootherDisplayControl>();
  CutReadoutControl& cut = *Find<CutReadoutControl>();
  const auto frame = display.AdvanceFrame();
  ASSERT_TRUE(frame.reading.active);
  const int toneBand = static_cast<int>(std::lround(std::log(1000.0 / 20.0) / std::log(1000.0) * 205.0));
  float near = -100.f;
  for (int i = toneBand - 3; i <= toneBand + 3; ++i)
    near = std::max(near, display.GetDisplayCurve()[i]);
  EXPECT_GT(near, 0.f);
  // The display's reading left the cut where the readout picks it up.
  EXPECT_GT(plugin->GetSmootherCutDb(), 1.f);
  cut.Advance(0);
  EXPECT_EQ(cut.ValueText().rfind("\xE2\x88\x92", 0), 0u) << cut.ValueText();

  elv_test::HostWindow host;
  if (!host.Ok())
    ELV_SKIP_WITHOUT_X_DISPLAY();
  ASSERT_TRUE(g->OpenWindow(host.window));
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  for (int f = 0; f < 3; ++f) {
    Process(2);
    g->RenderFrame(true);
  }
  ASSERT_TRUE(g->ReadPixels(px, w, h));
  EXPECT_TRUE(elv_test::WritePng(ArtifactPath("smoother-panel-live.png"), px, w, h));
  // Below 0 dB at the tone the cut is drawn lighter than the display's background.
  const float x = display.FreqToX(1000.0);
  EXPECT_GT(elv_test::PixelAt(px, w, static_cast<int>(x), static_cast<int>(display.DbToY(-0.5))).r, 30);
}

}  // namespace
}  // namespace elv_ui_test
