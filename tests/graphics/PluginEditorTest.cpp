// The plug-in's editor window opened the way a host opens it, through the
// VST3 controller and view: sizes, scales, the corner grip and repeated opening.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IVKnobControl.h"
#include "plugin/EditorWindowSize.h"
#include "plugin/Elvarossine.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"

namespace elv_test {
namespace {

using iplug::igraphics::ECursor;
using iplug::igraphics::IGraphics;

// Each row proposes a size in w and h at a screen scale and gives the size and verdict expected
// back. The tighter side wins: 1000x700 keeps its height and gets 700 * 880 / 628 = 980.9, so 981
// wide, while 700x700 keeps its width and gets 500 high. The limits are 0.75 and 2 times 880x628.
// The upper one grows with the screen scale (1.5 gives 2640x1884), but a scale of 0.5 doesn't
// lower it.
TEST(EditorSizeRuleTest, SizesAreClampedAndKeptAtTheAspect) {
  struct Case {
    float screen;
    int w, h;
    int wantW, wantH;
    // True only when the proposal comes back unchanged; one pixel off, as in 1100x786, already
    // gives false.
    bool ok;
  } cases[] = {
      {1.f, 880, 628, 880, 628, true},      {1.f, 660, 471, 660, 471, true},     {1.f, 1760, 1256, 1760, 1256, true},
      {1.f, 1000, 700, 981, 700, false},    {1.f, 700, 700, 700, 500, false},    {1.f, 2000, 2000, 1760, 1256, false},
      {1.f, 100, 100, 660, 471, false},     {1.f, 1100, 786, 1100, 785, false},  {1.f, 1320, 941, 1319, 941, false},
      {1.5f, 5000, 5000, 2640, 1884, false}, {1.5f, 2640, 1884, 2640, 1884, true}, {0.5f, 5000, 5000, 1760, 1256, false},
  };
  for (const Case& c : cases) {
    // The call rewrites both arguments in place, so it gets copies and the row stays intact for
    // the failure messages.
    int w = c.w, h = c.h;
    EXPECT_EQ(elvarossine::plugin::ConstrainEditorSize(w, h, c.screen), c.ok) << c.w << "x" << c.h << " @" << c.screen;
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " @" << c.screen;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " @" << c.screen;
  }
}

// Holds one plug-in with one view that is created but not yet attached, so a test can act before
// the window exists and then call Open(). Input goes through the host's X connection and takes
// effect in the editor once Pump() runs the handlers registered with the frame.
class PluginEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(plugin.initialize(nullptr), Steinberg::kResultOk);
    Steinberg::Vst::IEditController* controller = &plugin;
    view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    // The frame has to be known before attached(), because it is the view's way to the run loop
    // and to resize requests.
    view->setFrame(&frame);
  }
  // Also runs when SetUp skipped, in which case view is still null. A test may have closed the
  // view itself, so removed() has to bear a second call. The view goes before the plug-in is
  // terminated.
  void TearDown() override {
    if (view) {
      view->removed();
      view->release();
    }
    plugin.terminate();
  }
  bool Open() { return view->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultTrue; }
  // GetUI() is null while the editor is closed, so this and the helpers built on it may be used
  // only between Open() and removed().
  IGraphics& G() { return *plugin.GetUI(); }
  unsigned long Win() { return G().GetWindowId(); }
  // One turn serves readable fds before timers; the second turn picks up what the first one's
  // timers set off.
  void Pump() {
    frame.Pump();
    frame.Pump();
  }
  // Asks the X server over the test's own connection, so the result is the real window and not the
  // size the editor believes it has.
  std::pair<int, int> WindowSize() {
    ::Window root;
    int x, y;
    unsigned int w, h, border, depth;
    XGetGeometry(host.display, Win(), &root, &x, &y, &w, &h, &border, &depth);
    return {static_cast<int>(w), static_cast<int>(h)};
  }
  // The grip's centre in window pixels at the current scale.
  int GripX() { return static_cast<int>(std::lround(872.f * G().GetTotalScale())); }
  // The centre lies 8 base units in from the corner of 880x628. At scale 1.5 that is (1308, 930).
  // It is worked out anew on each call, so it follows a resize.
  int GripY() { return static_cast<int>(std::lround(620.f * G().GetTotalScale())); }
  void SavePng(const std::string& name) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Draws a frame first so that the pixels read back show the current state.
    G().RenderFrame(true);
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(G().ReadPixels(px, w, h));
    const char* dir = std::getenv("ELV_TEST_BUILD_DIR");
    std::filesystem::path p = std::filesystem::path(dir ? dir : ".") / "artifacts";
    std::filesystem::create_directories(p);
    EXPECT_TRUE(WritePng((p / name).string(), px, w, h));
  }

  // Members are destroyed in reverse order, so the plug-in goes first, while the frame and the X
  // connection still exist.
  HostWindow host;
  FakeFrame frame;
  Elvarossine plugin{iplug::InstanceInfo{}};
  Steinberg::IPlugView* view = nullptr;
};

TEST_F(PluginEditorTest, FirstOpeningStartsAtScaleOneWithTheFrameDrawn) {
  Steinberg::ViewRect r;
  // The size must be right before attaching, since a host may use it to make its window.
  view->getSize(&r);
  EXPECT_EQ(r.getWidth(), 880);
  EXPECT_EQ(r.getHeight(), 628);
  ASSERT_TRUE(Open());
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.f);
  EXPECT_FLOAT_EQ(plugin.GetWindowScale(), 1.f);
  EXPECT_EQ(view->canResize(), Steinberg::kResultTrue);
  // Without a run loop on the host context the idle timer moves to the editor's.
  EXPECT_TRUE(plugin.IdleTimerRunning());
  Pump();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(G().ReadPixels(px, w, h));
  EXPECT_EQ(PixelAt(px, w, 5, 300), (Rgb{10, 10, 10}));
  EXPECT_EQ(PixelAt(px, w, 20, 300), (Rgb{20, 20, 20}));  // the central panel's margin
  // The grip: the lower-right half of its square is lighter than the background.
  EXPECT_GT(PixelAt(px, w, 876, 624).r, 15);
  // Four units up and left of the grip's centre, in the half that stays background; the lighter
  // pixel above is four units down and right.
  EXPECT_EQ(PixelAt(px, w, 868, 616), (Rgb{10, 10, 10}));
  SavePng("plugin-editor-1.00x.png");
}

TEST_F(PluginEditorTest, HostSizeProposalsAreConstrained) {
  ASSERT_TRUE(Open());
  Steinberg::ViewRect r(0, 0, 1000, 700);
  // The result is kResultTrue even though the rectangle was changed; the caller reads the adjusted
  // size from r.
  EXPECT_EQ(view->checkSizeConstraint(&r), Steinberg::kResultTrue);
  EXPECT_EQ(r.getWidth(), 981);
  EXPECT_EQ(r.getHeight(), 700);
  Steinberg::ViewRect big(0, 0, 1320, 942);
  view->onSize(&big);
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.5f);
  EXPECT_EQ(plugin.GetEditorWidth(), 1320);
  EXPECT_EQ(WindowSize(), (std::pair<int, int>{1320, 942}));
  // An odd proposal is brought to the aspect before it becomes the scale.
  Steinberg::ViewRect odd(0, 0, 1000, 1000);
  view->onSize(&odd);
  // Here the width is the tighter side: 1000 * 628 / 880 = 713.6, rounded to 714.
  EXPECT_EQ(plugin.GetEditorWidth(), 1000);
  EXPECT_EQ(plugin.GetEditorHeight(), 714);
  EXPECT_NEAR(G().GetDrawScale(), 1000.f / 880.f, 1e-6);
}

TEST_F(PluginEditorTest, WindowScalesAskTheHostForExactSizes) {
  ASSERT_TRUE(Open());
  struct Case {
    float factor;
    int w, h;
  } cases[] = {{0.75f, 660, 471}, {1.f, 880, 628}, {1.25f, 1100, 785}, {1.5f, 1320, 942}, {2.f, 1760, 1256}};
  for (const Case& c : cases) {
    // Emptied so that back() below can only be a request made for this factor.
    frame.resizeRequests.clear();
    // The fake frame answers the request by calling onSize at once, so the new size can be checked
    // without pumping.
    plugin.SetWindowScale(c.factor);
    ASSERT_FALSE(frame.resizeRequests.empty()) << c.factor;
    EXPECT_EQ(frame.resizeRequests.back(), (std::pair<int, int>{c.w, c.h})) << c.factor;
    EXPECT_EQ(G().GetDrawScale(), c.factor);
    EXPECT_FLOAT_EQ(plugin.GetWindowScale(), c.factor);
    EXPECT_EQ(plugin.GetEditorWidth(), c.w);
    EXPECT_EQ(plugin.GetEditorHeight(), c.h);
    EXPECT_EQ(WindowSize(), (std::pair<int, int>{c.w, c.h}));
    Pump();
    if (c.factor == 2.f)
      SavePng("plugin-editor-2.00x.png");
  }
  // Closed, the scale comes from the stored size; the next opening starts there.
  view->removed();
  EXPECT_FLOAT_EQ(plugin.GetWindowScale(), 2.f);
  // The same view is attached again after removed(); only release() ends its life.
  ASSERT_TRUE(Open());
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 2.f);
}

TEST_F(PluginEditorTest, TinyHostResizesChangeOnlyTheStoredSize) {
  // The host offers its scale the SDK's way, through queryInterface.
  void* p = nullptr;
  ASSERT_EQ(view->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, &p), Steinberg::kResultOk);
  auto* scaling = static_cast<Steinberg::IPlugViewContentScaleSupport*>(p);
  // Set before opening, so the first window is already 880 * 2 = 1760 pixels wide at draw scale 1.
  EXPECT_EQ(scaling->setContentScaleFactor(2.f), Steinberg::kResultTrue);
  scaling->release();
  ASSERT_TRUE(Open());
  EXPECT_EQ(G().WindowWidth(), 1760);
  // At screen scale 2 one pixel moves the draw scale by about 0.0006.
  Steinberg::ViewRect r(0, 0, 1761, 1257);
  // 1761 / 1760 is a draw scale of about 1.0006. The stored size takes the extra pixel, but the
  // draw scale stays at 1.
  view->onSize(&r);
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.f);
  EXPECT_EQ(plugin.GetEditorWidth(), 1761);
  EXPECT_EQ(plugin.GetEditorHeight(), 1257);
  // The largest size grows with the screen scale.
  Steinberg::ViewRect huge(0, 0, 5000, 5000);
  view->checkSizeConstraint(&huge);
  EXPECT_EQ(huge.getWidth(), 3520);
  EXPECT_EQ(huge.getHeight(), 2512);
}

TEST_F(PluginEditorTest, TheHostsContentScaleIsTheSizeGetSizeReports) {
  struct Case {
    float scale;
    int w, h;
  } cases[] = {{1.25f, 1100, 785}, {1.5f, 1320, 942}, {2.f, 1760, 1256}};
  Steinberg::Vst::IEditController* controller = &plugin;
  for (const Case& c : cases) {
    for (const bool askAgain : {true, false}) {
      // A host that asked for the size before it set the scale, and then asks again or not.
      Steinberg::IPlugView* v = controller->createView(Steinberg::Vst::ViewType::kEditor);
      ASSERT_NE(v, nullptr);
      v->setFrame(&frame);
      Steinberg::ViewRect r;
      v->getSize(&r);
      EXPECT_EQ(r.getWidth(), 880);
      void* p = nullptr;
      ASSERT_EQ(v->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, &p), Steinberg::kResultOk);
      auto* scaling = static_cast<Steinberg::IPlugViewContentScaleSupport*>(p);
      scaling->setContentScaleFactor(c.scale);
      if (askAgain) {
        v->getSize(&r);
        EXPECT_EQ(r.getWidth(), c.w) << c.scale;
        EXPECT_EQ(r.getHeight(), c.h) << c.scale;
      }
      frame.resizeRequests.clear();
      ASSERT_EQ(v->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
      EXPECT_EQ(WindowSize(), (std::pair<int, int>{c.w, c.h})) << c.scale;
      v->getSize(&r);
      EXPECT_EQ(r.getWidth(), c.w) << c.scale;
      EXPECT_EQ(r.getHeight(), c.h) << c.scale;
      // A frame sized from the old answer is asked to follow; one sized from the new is left alone.
      if (askAgain)
        EXPECT_TRUE(frame.resizeRequests.empty()) << c.scale;
      else
        EXPECT_EQ(frame.resizeRequests, (std::vector<std::pair<int, int>>{{c.w, c.h}})) << c.scale;
      EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.f);

      // Once attached, a new scale is asked of the frame and reported as the size.
      frame.resizeRequests.clear();
      scaling->setContentScaleFactor(1.f);
      ASSERT_FALSE(frame.resizeRequests.empty());
      EXPECT_EQ(frame.resizeRequests.back(), (std::pair<int, int>{880, 628}));
      v->getSize(&r);
      EXPECT_EQ(r.getWidth(), 880);
      scaling->setContentScaleFactor(c.scale);
      EXPECT_EQ(frame.resizeRequests.back(), (std::pair<int, int>{c.w, c.h}));
      v->getSize(&r);
      EXPECT_EQ(r.getWidth(), c.w);
      EXPECT_EQ(r.getHeight(), c.h);
      scaling->release();
      v->removed();
      v->release();
    }
  }
}

TEST_F(PluginEditorTest, AContentScaleTheHostNeverResizesForStaysWithTheStoredSize) {
  // The host sizes its frame from getSize and never calls onSize.
  void* p = nullptr;
  ASSERT_EQ(view->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, &p), Steinberg::kResultOk);
  auto* scaling = static_cast<Steinberg::IPlugViewContentScaleSupport*>(p);
  scaling->setContentScaleFactor(1.5f);
  scaling->release();
  Steinberg::ViewRect r;
  view->getSize(&r);
  ASSERT_EQ(r.getWidth(), 1320);
  ASSERT_TRUE(Open());
  ASSERT_TRUE(frame.resizeRequests.empty());
  Pump();
  EXPECT_EQ(plugin.GetEditorWidth(), 1320);
  EXPECT_EQ(plugin.GetEditorHeight(), 942);
  view->removed();
  EXPECT_FLOAT_EQ(plugin.GetWindowScale(), 1.f);
  // The next opening on the same screen is as big as this one.
  Steinberg::Vst::IEditController* controller = &plugin;
  Steinberg::IPlugView* again = controller->createView(Steinberg::Vst::ViewType::kEditor);
  ASSERT_NE(again, nullptr);
  again->setFrame(&frame);
  ASSERT_EQ(again->queryInterface(Steinberg::IPlugViewContentScaleSupport::iid, &p), Steinberg::kResultOk);
  scaling = static_cast<Steinberg::IPlugViewContentScaleSupport*>(p);
  scaling->setContentScaleFactor(1.5f);
  scaling->release();
  again->getSize(&r);
  EXPECT_EQ(r.getWidth(), 1320);
  EXPECT_EQ(r.getHeight(), 942);
  ASSERT_EQ(again->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.f);
  again->removed();
  again->release();
}

TEST_F(PluginEditorTest, TheGripScalesTheEditorWithXEvents) {
  ASSERT_TRUE(Open());
  Pump();
  // Hovering sets the diagonal cursor once; leaving brings the arrow back.
  host.Motion(Win(), GripX(), GripY());
  host.Motion(Win(), GripX() + 1, GripY());
  Pump();
  EXPECT_EQ(G().GetMouseCursor(), ECursor::SIZENWSE);
  host.Motion(Win(), 400, 300);
  Pump();
  EXPECT_EQ(G().GetMouseCursor(), ECursor::ARROW);

  // Queues a whole drag and then pumps. The start point is fixed at the outset, so the steps don't
  // shift as the window grows, and the last step lands exactly on dx, dy. With events a second
  // apart, two drags in a row can't count as a double click.
  auto drag = [&](int dx, int dy) {
    const int x0 = GripX(), y0 = GripY();
    host.Motion(Win(), x0, y0);
    host.Button(Win(), x0, y0, 1, true);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
      host.Motion(Win(), x0 + dx * i / steps, y0 + dy * i / steps, Button1Mask);
    host.Button(Win(), x0 + dx, y0 + dy, 1, false, Button1Mask);
    Pump();
  };
  drag(100, 0);
  // 980 x 699 goes to the host, whose onSize brings it to the aspect (979 x 699).
  EXPECT_NEAR(G().GetDrawScale(), 980.f / 880.f, 2e-3);
  EXPECT_EQ(frame.resizeRequests.back(), (std::pair<int, int>{980, 699}));
  EXPECT_NEAR(WindowSize().first, G().WindowWidth(), 1);
  // Far past the limit, so the scale stops at 2; the opposite drag below stops at 0.75.
  drag(5000, 20);
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 2.f);
  EXPECT_EQ(WindowSize(), (std::pair<int, int>{1760, 1256}));
  drag(-5000, 0);
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 0.75f);
  drag(0, 500);  // down enlarges too: 660 + 500 pixels
  EXPECT_NEAR(G().GetDrawScale(), 1160.f / 880.f, 2e-3);

  // Double click: the same button twice within 500 ms.
  host.timeStep = 100;
  host.Motion(Win(), GripX(), GripY());
  // With 100 ms between events the two presses are 200 ms apart. Nothing is pumped until the last
  // release, so the grip stays in place throughout.
  host.Button(Win(), GripX(), GripY(), 1, true);
  host.Button(Win(), GripX(), GripY(), 1, false, Button1Mask);
  host.Button(Win(), GripX(), GripY(), 1, true);
  host.Button(Win(), GripX(), GripY(), 1, false, Button1Mask);
  Pump();
  EXPECT_FLOAT_EQ(G().GetDrawScale(), 1.f);
  // Back to a second, so that the press of the next drag isn't taken as part of the double click.
  host.timeStep = 1000;

  // A drag purely to the left shrinks the editor.
  drag(-100, 0);
  EXPECT_NEAR(G().GetDrawScale(), 780.f / 880.f, 2e-3);
}

TEST_F(PluginEditorTest, HostAutomationReachesBoundControls) {
  ASSERT_TRUE(Open());
  auto* knob = G().AttachControl(new iplug::igraphics::IVKnobControl(iplug::igraphics::IRECT(100, 100, 160, 160), 2));
  Steinberg::Vst::IEditController* controller = &plugin;
  controller->setParamNormalized(2, 0.75);
  // Compared with the parameter's own value and not with 0.75, so any rounding done by the
  // parameter doesn't matter.
  EXPECT_NEAR(knob->GetValue(), plugin.GetParam(2)->GetNormalized(), 1e-12);
  EXPECT_TRUE(knob->IsDirty());
}

TEST_F(PluginEditorTest, ThePluginsMessageBoxesShowOnlyWhileTheEditorIsOpen) {
  EXPECT_FALSE(plugin.CanShowMessageBox());
  ASSERT_TRUE(Open());
  EXPECT_TRUE(plugin.CanShowMessageBox());
  std::vector<iplug::EMsgBoxResult> answers;
  plugin.ShowMessageBox("A preset named \"x\" already exists. Replace it?", "Save preset", iplug::kMB_YESNO,
                        [&](iplug::EMsgBoxResult r) { answers.push_back(r); });
  EXPECT_TRUE(G().IsMessageBoxOpen());
  host.Key(Win(), XK_Return);
  // The key travels through the X server, so the answer arrives only once the editor's handlers
  // have run.
  Pump();
  EXPECT_EQ(answers, (std::vector<iplug::EMsgBoxResult>{iplug::kYES}));
  // A box still open when the editor closes goes without an answer.
  plugin.ShowMessageBox("Could not save the preset: x", "Save preset", iplug::kMB_OK,
                        [&](iplug::EMsgBoxResult r) { answers.push_back(r); });
  view->removed();
  EXPECT_FALSE(plugin.CanShowMessageBox());
  plugin.ShowMessageBox("dropped", "Load preset", iplug::kMB_OK, [&](iplug::EMsgBoxResult r) { answers.push_back(r); });
  // Still just the first answer: neither the box closed with the editor nor the one asked for
  // afterwards called its handler.
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(PluginEditorTest, OpensAndClosesRepeatedly) {
  const int cycles = std::getenv("ELV_EDITOR_CYCLES") ? std::atoi(std::getenv("ELV_EDITOR_CYCLES")) : 5;
  for (int i = 0; i < cycles; ++i) {
    ASSERT_TRUE(Open()) << i;
    Pump();
    // Presses and releases the grip without moving, so each cycle also closes an editor that has
    // handled mouse input.
    host.Click(Win(), GripX(), GripY());
    Pump();
    ASSERT_EQ(view->removed(), Steinberg::kResultOk);
    EXPECT_EQ(plugin.GetUI(), nullptr);
    // A handler left registered would be called by the next Pump() after its editor is gone.
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_TRUE(frame.fds.empty());
    EXPECT_FALSE(plugin.IdleTimerRunning());
  }
}

TEST_F(PluginEditorTest, AViewOutlivingThePluginIsHarmless) {
  // Held by pointer so that it can be destroyed while its view is still attached.
  auto other = std::make_unique<Elvarossine>(iplug::InstanceInfo{});
  Steinberg::Vst::IEditController* controller = other.get();
  Steinberg::IPlugView* v = controller->createView(Steinberg::Vst::ViewType::kEditor);
  v->setFrame(&frame);
  ASSERT_EQ(v->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
  other.reset();
  Steinberg::ViewRect r(0, 0, 1000, 700);
  // From here the view has no plug-in behind it, yet it must still answer the host, close and be
  // released.
  EXPECT_EQ(v->checkSizeConstraint(&r), Steinberg::kResultTrue);
  EXPECT_EQ(v->removed(), Steinberg::kResultOk);
  v->release();
}

}  // namespace
}  // namespace elv_test
