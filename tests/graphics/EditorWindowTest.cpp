// The editor view in a real X server: embedded in a host window, rendered,
// read back, resized, driven with X events, opened and closed repeatedly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IPanelControl.h"
#include "framework/graphics/IPlugVST3View.h"
#include "framework/graphics/ISVGControl.h"
#include "framework/graphics/ITextControl.h"
#include "framework/graphics/IVKnobControl.h"
#include "framework/graphics/PopupMenuOverlay.h"
#include "tests/graphics/FakeDelegate.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"
#include "tests/support/XDisplayRequired.h"

namespace elv_test {
namespace {

// The background and the panel differ in grey level so that a single pixel read back tells which
// of them was drawn there.
const IColor kBackground(255, 10, 10, 10);
const IColor kPanel(255, 20, 20, 20);

// Opens a menu, a text entry or a message box when pressed, and records the outcome.
class OpenerControl : public IControl {
 public:
  enum class What { Menu, Text };
  // The item order matters to the menu test, which works out click positions from it: "Second" is
  // one row below the first and "More", which holds the submenu, is two rows below.
  OpenerControl(const IRECT& r, What what) : IControl(r), mWhat(what) {
    mMenu.AddItem("First");
    mMenu.AddItem("Second");
    auto sub = std::make_unique<IPopupMenu>();
    sub->AddItem("Inner");
    mMenu.AddItem("More", std::move(sub));
  }
  void Draw(IGraphics& g) override { g.FillRect(IColor(255, 60, 60, 60), mRECT); }
  void OnMouseDown(float, float, const IMouseMod&) override {
    if (mWhat == What::Menu)
      GetUI()->CreatePopupMenu(*this, mMenu, mRECT);
    else
      GetUI()->CreateTextEntry(*this, IText(12.f, COLOR_WHITE), mRECT, "", 0);
  }
  // A null menu means it was dismissed. That is stored as "(none)" so that a test can tell it from
  // an earlier choice.
  void OnPopupMenuSelection(IPopupMenu* m, int) override { chosen = m ? m->GetChosenItem()->GetText() : "(none)"; }
  void OnTextEntryCompletion(const char* s, int) override { typed = s; }
  std::string chosen;
  std::string typed;

 private:
  What mWhat;
  IPopupMenu mMenu;
};

// Grows the editor while dragged, the way the corner grip does.
class DragResizeControl : public IControl {
 public:
  explicit DragResizeControl(const IRECT& r) : IControl(r) {}
  void Draw(IGraphics& g) override { g.FillTriangle(COLOR_WHITE, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B); }
  void OnMouseDown(float, float, const IMouseMod&) override {
    // Kept in window pixels, the layout width times the scale, because the scale itself changes
    // while the drag goes on.
    mStartWidth = GetUI()->Width() * GetUI()->GetDrawScale();
    mOffset = 0.f;
  }
  void OnMouseDrag(float, float, float dX, float, const IMouseMod&) override {
    // dX comes in layout units, so it is turned into pixels with the scale in force at this moment
    // and then summed. Starting from 880 pixels, a drag of 100 pixels gives a scale of 980 / 880,
    // about 1.114.
    mOffset += dX * GetUI()->GetDrawScale();
    GetUI()->Resize(880, 628, (mStartWidth + mOffset) / 880.f, true);
  }

 private:
  float mStartWidth = 0.f;
  float mOffset = 0.f;
};

class EditorWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok())
      ELV_SKIP_WITHOUT_X_DISPLAY();
    delegate.layout = [this](IGraphics& g) {
      g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
      g.LoadFont("RobotoCondensed-Bold", "RobotoCondensed-Bold.ttf");
      g.AttachPanelBackground(kBackground);
      g.EnableMouseOver(true);
      g.AttachControl(new IPanelControl(IRECT(14, 96, 866, 574), kPanel));
      g.AttachControl(new ITextControl(IRECT(28, 48, 716, 82), "ELVAROSSINE",
                                       IText(25.f, IColor(255, 250, 250, 250), "RobotoCondensed-Bold", EAlign::Near)));
      ISVG logo = g.LoadSVG("elvarossine-lockup.svg");
      g.AttachControl(new ISVGControl(IRECT(28, 590, 28 + 22 * logo.W() / logo.H(), 612), logo));
      g.AttachControl(new IVKnobControl(IRECT(100, 200, 160, 260), 0, "", DEFAULT_STYLE.WithShowValue(false)));
      menuOpener = static_cast<OpenerControl*>(g.AttachControl(new OpenerControl(IRECT(600, 200, 700, 220), OpenerControl::What::Menu)));
      textOpener = static_cast<OpenerControl*>(g.AttachControl(new OpenerControl(IRECT(600, 300, 700, 320), OpenerControl::What::Text)));
      g.AttachControl(new DragResizeControl(IRECT(866, 614, 878, 626)));
    };
    view = new IPlugVST3View(delegate);
    view->setFrame(&frame);
  }
  void TearDown() override {
    if (view) {
      view->removed();
      view->release();
    }
  }

  bool Open() { return view->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultTrue; }
  // Use only between a successful Open() and removed(), because there is no graphics object to
  // dereference otherwise.
  IGraphics& G() { return *view->GetGraphics(); }
  unsigned long Win() { return G().GetWindowId(); }
  void Pump(int turns = 2) {
    for (int i = 0; i < turns; ++i)
      frame.Pump();
  }
  std::vector<uint8_t> Pixels(int& w, int& h) {
    std::vector<uint8_t> px;
    // The result is ignored on purpose: false only says that nothing was dirty, and the pixels can
    // be read all the same.
    G().RenderFrame(false);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. The size comes back in window pixels, so 1320 by 942 at scale
    // 1.5.
    EXPECT_TRUE(G().ReadPixels(px, w, h));
    return px;
  }
  std::string Artifact(const std::string& name) {
    // Falls back to the current directory when the variable is not set. Creating directories that
    // exist already is not an error.
    const char* dir = std::getenv("ELV_TEST_BUILD_DIR");
    std::filesystem::path p = std::filesystem::path(dir ? dir : ".") / "artifacts";
    std::filesystem::create_directories(p);
    return (p / name).string();
  }
  void WindowSize(int& w, int& h) {
    ::Window root;
    int x, y;
    unsigned int ww, hh, border, depth;
    // Asks the X server, so the result is the real window size and not what the graphics object
    // believes. Xlib fills in all the outputs, of which only width and height are used.
    XGetGeometry(host.display, Win(), &root, &x, &y, &ww, &hh, &border, &depth);
    w = static_cast<int>(ww);
    h = static_cast<int>(hh);
  }

  HostWindow host;
  FakeFrame frame;
  FakeDelegate delegate;
  IPlugVST3View* view = nullptr;
  OpenerControl* menuOpener = nullptr;
  OpenerControl* textOpener = nullptr;
};

TEST_F(EditorWindowTest, OnlyTheX11EmbedPlatformIsOffered) {
  EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeHWND), Steinberg::kResultFalse);
  EXPECT_EQ(view->attached(host.Parent(), Steinberg::kPlatformTypeHWND), Steinberg::kResultFalse);
  // A refused platform is turned away before any graphics object is created.
  EXPECT_EQ(delegate.created, 0);
  EXPECT_EQ(view->canResize(), Steinberg::kResultTrue);
}

TEST_F(EditorWindowTest, RendersTheLayoutIntoTheHostWindow) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(delegate.opened, 1);
  EXPECT_EQ(delegate.ui, view->GetGraphics());
  EXPECT_EQ(frame.fds.size(), 1u);
  // ASSERT rather than EXPECT, since the next line indexes the vector.
  ASSERT_EQ(frame.timers.size(), 1u);
  EXPECT_EQ(frame.timers[0].second, 16u);
  Pump();
  int w = 0, h = 0;
  auto px = Pixels(w, h);
  ASSERT_EQ(w, 880);
  ASSERT_EQ(h, 628);
  // (5, 5) lies outside the panel, which starts at (14, 96), and (440, 400) lies inside it.
  EXPECT_EQ(PixelAt(px, w, 5, 5), (Rgb{10, 10, 10}));
  EXPECT_EQ(PixelAt(px, w, 440, 400), (Rgb{20, 20, 20}));
  // Title text and logo leave brighter pixels where they are.
  auto brightIn = [&](int l, int t, int r, int b) {
    // Counts pixels with red above 60. The background at 10, the panel at 20 and the openers at
    // exactly 60 all stay out of the count.
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        n += PixelAt(px, w, x, y).r > 60;
    return n;
  };
  EXPECT_GT(brightIn(28, 48, 250, 82), 200);
  EXPECT_GT(brightIn(28, 590, 150, 612), 100);
  // The strip to the right of the logo is empty, which shows that the drawing ends there.
  EXPECT_EQ(brightIn(300, 590, 600, 612), 0);
  EXPECT_TRUE(WritePng(Artifact("editor-1.00x.png"), px, w, h));

  // Nothing dirty: no frame is drawn.
  for (int i = 0; i < G().NControls(); ++i)
    EXPECT_FALSE(G().GetControl(i)->IsDirty()) << i;
  EXPECT_FALSE(G().RenderFrame(false));
}

TEST_F(EditorWindowTest, AFrameGivenAfterAttachingStillDrivesTheEditor) {
  // Undoes the call made in SetUp so that the editor opens without a frame and has nowhere to
  // register its timer.
  view->setFrame(nullptr);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(frame.timers.empty());
  view->setFrame(&frame);
  EXPECT_EQ(frame.timers.size(), 1u);
  EXPECT_EQ(frame.fds.size(), 1u);
  view->removed();
  EXPECT_TRUE(frame.timers.empty());
}

TEST_F(EditorWindowTest, RendersAtLargerScalesWithTheSameLayout) {
  // Has to be set before Open(), because the delegate reads it when it creates the graphics
  // object.
  delegate.startScale = 1.5f;
  ASSERT_TRUE(Open());
  Pump();
  int w = 0, h = 0;
  auto px = Pixels(w, h);
  ASSERT_EQ(w, 1320);
  ASSERT_EQ(h, 942);
  // Pixels divided by 1.5 give layout points: (30, 30) is (20, 20) on the background, and (660,
  // 600) is (440, 400) on the panel.
  EXPECT_EQ(PixelAt(px, w, 30, 30), (Rgb{10, 10, 10}));
  EXPECT_EQ(PixelAt(px, w, 660, 600), (Rgb{20, 20, 20}));
  EXPECT_TRUE(WritePng(Artifact("editor-1.50x.png"), px, w, h));
}

TEST_F(EditorWindowTest, OnlyTheDirtyAreaIsRepainted) {
  ASSERT_TRUE(Open());
  Pump();
  auto* panel = static_cast<IPanelControl*>(G().GetControl(0));
  panel->SetPanelColor(IColor(255, 200, 0, 0));
  // A control above the panel is drawn over it again.
  int w = 0, h = 0;
  auto px = Pixels(w, h);
  EXPECT_EQ(PixelAt(px, w, 440, 400), (Rgb{200, 0, 0}));
  EXPECT_EQ(PixelAt(px, w, 5, 5), (Rgb{10, 10, 10}));
  // The menu opener overlaps the recoloured panel, so its grey survives only if it is painted
  // again after the panel.
  EXPECT_EQ(PixelAt(px, w, 650, 210), (Rgb{60, 60, 60}));
  panel->Hide(true);
  px = Pixels(w, h);
  // With the panel hidden, its area has to be painted once more so that the background replaces
  // the red.
  EXPECT_EQ(PixelAt(px, w, 440, 400), (Rgb{10, 10, 10}));
}

TEST_F(EditorWindowTest, HostSizeCallsGoThroughTheDelegate) {
  delegate.constrain = [](int& w, int& h) {
    // Compares before overwriting, so for 1000 by 1000 the function returns false and still
    // corrects the size. The view answers kResultTrue with the corrected rectangle.
    const bool ok = w == 1100 && h == 785;
    w = 1100;
    h = 785;
    return ok;
  };
  Steinberg::ViewRect r(0, 0, 1000, 1000);
  EXPECT_EQ(view->checkSizeConstraint(&r), Steinberg::kResultTrue);
  EXPECT_EQ(r.getWidth(), 1100);
  EXPECT_EQ(r.getHeight(), 785);
  // Closed: the stored size answers.
  delegate.editorW = 660;
  delegate.editorH = 471;
  view->getSize(&r);
  EXPECT_EQ(r.getWidth(), 660);

  // 880 * 0.75 = 660 and 628 * 0.75 = 471, so the open editor reports the same size as the stored
  // one did.
  delegate.startScale = 0.75f;
  ASSERT_TRUE(Open());
  view->getSize(&r);
  EXPECT_EQ(r.getWidth(), 660);
  EXPECT_EQ(r.getHeight(), 471);
  // 1100 / 880 and 785 / 628 are both 1.25, so this size keeps the editor's proportions.
  Steinberg::ViewRect bigger(0, 0, 1100, 785);
  EXPECT_EQ(view->onSize(&bigger), Steinberg::kResultTrue);
  ASSERT_FALSE(delegate.parentResizes.empty());
  EXPECT_EQ(delegate.parentResizes.back(), (std::pair<int, int>{1100, 785}));
  Pump();
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, 1100);
  EXPECT_EQ(h, 785);
}

TEST_F(EditorWindowTest, ContentScaleFromTheHostScalesTheWindow) {
  // Set before attaching, so the window is created at 880 * 2 = 1760 pixels. The second call, made
  // while the editor is open, has to ask the host for a new size instead.
  EXPECT_EQ(view->setContentScaleFactor(2.f), Steinberg::kResultTrue);
  ASSERT_TRUE(Open());
  EXPECT_FLOAT_EQ(G().GetScreenScale(), 2.f);
  EXPECT_EQ(G().WindowWidth(), 1760);
  view->setContentScaleFactor(1.f);
  ASSERT_FALSE(frame.resizeRequests.empty());
  EXPECT_EQ(frame.resizeRequests.back(), (std::pair<int, int>{880, 628}));
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, 880);
}

TEST_F(EditorWindowTest, DraggingWithXEventsResizesThroughTheHost) {
  ASSERT_TRUE(Open());
  Pump();
  host.Motion(Win(), 872, 620);
  // X events carry the button state from just before the event, so the press has no mask while the
  // moves and the release have Button1Mask.
  host.Button(Win(), 872, 620, 1, true);
  for (int x = 892; x <= 972; x += 20)
    host.Motion(Win(), x, 620, Button1Mask);
  Pump();
  // 100 pixels to the right at scale 1.
  EXPECT_NEAR(G().GetDrawScale(), 980.f / 880.f, 1e-5);
  ASSERT_FALSE(frame.resizeRequests.empty());
  // The host has to be asked for the size too: 880 + 100 = 980 pixels.
  EXPECT_EQ(frame.resizeRequests.back().first, 980);
  // Still captured after the resizes: a drag back shrinks again.
  host.Motion(Win(), 872, 620, Button1Mask);
  host.Button(Win(), 872, 620, 1, false, Button1Mask);
  Pump();
  EXPECT_NEAR(G().GetDrawScale(), 1.f, 1e-5);
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, 880);
  EXPECT_EQ(h, 628);
}

TEST_F(EditorWindowTest, PopupMenuIsOperatedWithXEvents) {
  delegate.startScale = 1.25f;
  ASSERT_TRUE(Open());
  Pump();
  const float s = 1.25f;
  // X events use window pixels, so layout points are multiplied by the scale: (650, 210) becomes
  // (812, 262) after truncation.
  host.Click(Win(), int(650 * s), int(210 * s));
  Pump();
  ASSERT_TRUE(G().IsPopupMenuOpen());
  int w = 0, h = 0;
  auto px = Pixels(w, h);
  EXPECT_TRUE(WritePng(Artifact("editor-menu-1.25x.png"), px, w, h));
  // Second item, then the submenu's item.
  const float firstY = 220.f + PopupMenuOverlay::kMargin + 0.5f * PopupMenuOverlay::kItemHeight;
  // The rows are stacked downwards from the opener's bottom edge at 220. Half an item height aims
  // at the middle of the first row, and one more full height at the second.
  host.Click(Win(), int(640 * s), int((firstY + PopupMenuOverlay::kItemHeight) * s));
  Pump();
  EXPECT_EQ(menuOpener->chosen, "Second");
  EXPECT_FALSE(G().HasOverlay());

  host.Click(Win(), int(650 * s), int(210 * s));
  const float moreY = firstY + 2 * PopupMenuOverlay::kItemHeight;
  // Only a move, with no click: resting on "More" has to be enough to open its submenu.
  host.Motion(Win(), int(640 * s), int(moreY * s));
  Pump();
  // Hovering opened the submenu; the keys work in it.
  host.Key(Win(), XK_Down);
  host.Key(Win(), XK_Return);
  Pump();
  EXPECT_EQ(menuOpener->chosen, "Inner");

  host.Click(Win(), int(650 * s), int(210 * s));
  host.Key(Win(), XK_Escape);
  Pump();
  // The value before this was "Inner", so "(none)" proves that Escape reported a dismissal.
  EXPECT_EQ(menuOpener->chosen, "(none)");
}

TEST_F(EditorWindowTest, TextEntryIsOperatedWithXEvents) {
  ASSERT_TRUE(Open());
  Pump();
  host.Click(Win(), 650, 310);
  Pump();
  ASSERT_TRUE(G().IsInPlatformTextEntry());
  host.Type(Win(), "Mix bus");
  host.Key(Win(), XK_BackSpace);
  host.Type(Win(), "S");
  Pump();
  int w = 0, h = 0;
  auto px = Pixels(w, h);
  EXPECT_TRUE(WritePng(Artifact("editor-text-entry.png"), px, w, h));
  host.Key(Win(), XK_Return);
  Pump();
  // "Mix bus" loses its last letter to the backspace and gains a capital S, which covers typing,
  // deleting and shifted keys.
  EXPECT_EQ(textOpener->typed, "Mix buS");
  EXPECT_FALSE(G().HasOverlay());
  // Keys forwarded by the host reach the entry as well.
  host.Click(Win(), 650, 310);
  Pump();
  EXPECT_EQ(view->onKeyDown(u'x', 0, 0), Steinberg::kResultTrue);
  EXPECT_EQ(view->onKeyDown(0, 4 /* return */, 0), Steinberg::kResultTrue);
  // Checked without pumping, so keys passed on by the host take effect within the call itself.
  EXPECT_EQ(textOpener->typed, "x");
  // The entry is closed by now, so the key is reported as unused and the host remains free to act
  // on it.
  EXPECT_EQ(view->onKeyDown(u'y', 0, 0), Steinberg::kResultFalse);
}

TEST_F(EditorWindowTest, MessageBoxIsAnsweredWithXEvents) {
  ASSERT_TRUE(Open());
  Pump();
  // A list rather than a single value, so that a callback made twice would show in the size.
  std::vector<EMsgBoxResult> answers;
  G().ShowMessageBox("A preset named \"x\" already exists. Replace it?", "Save preset", kMB_YESNO,
                     [&](EMsgBoxResult r) { answers.push_back(r); });
  Pump();
  int w = 0, h = 0;
  auto px = Pixels(w, h);
  EXPECT_TRUE(WritePng(Artifact("editor-message-box.png"), px, w, h));
  // The box dims the editor behind it.
  EXPECT_LT(PixelAt(px, w, 440, 150).r, 20);
  // The Yes button sits left of No at the box's lower right.
  host.Click(Win(), 478, 344);
  Pump();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], kYES);
  G().ShowMessageBox("Could not load the preset: broken", "Load preset", kMB_OK, [&](EMsgBoxResult r) { answers.push_back(r); });
  host.Key(Win(), XK_Return);
  Pump();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], kOK);
}

TEST_F(EditorWindowTest, AHostWindowDestroyedFirstEndsNothingButTheDrawing) {
  ASSERT_TRUE(Open());
  Pump();
  // Destroying an X window also destroys its children, so the editor's own window is gone as well.
  // Each call after this one works with a dead window and must neither crash nor prevent a normal
  // close.
  host.DestroyWindow();
  G().SetAllControlsDirty();
  G().RenderFrame(true);
  Pump();
  G().SetMouseCursor(ECursor::HAND);
  G().SetPlatformWindowSize(1000, 700);
  EXPECT_EQ(view->removed(), Steinberg::kResultOk);
  EXPECT_EQ(delegate.closed, 1);
}

TEST_F(EditorWindowTest, OpensAndClosesRepeatedly) {
  // The environment variable allows longer runs without rebuilding.
  const int cycles = std::getenv("ELV_EDITOR_CYCLES") ? std::atoi(std::getenv("ELV_EDITOR_CYCLES")) : 5;
  for (int i = 0; i < cycles; ++i) {
    ASSERT_TRUE(Open()) << i;
    Pump();
    // Presses and releases the knob on parameter 0, so every cycle edits a parameter before the
    // editor closes.
    host.Click(Win(), 130, 230);
    Pump();
    EXPECT_EQ(view->removed(), Steinberg::kResultOk);
    // Anything still registered after closing would let the host call into a graphics object that
    // no longer exists.
    EXPECT_TRUE(frame.fds.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(delegate.ui, nullptr);
  }
  EXPECT_EQ(delegate.opened, cycles);
  EXPECT_EQ(delegate.closed, cycles);
  // Across all cycles, every gesture that was begun also has to be ended.
  EXPECT_EQ(delegate.Count("B0"), delegate.Count("E0"));
}

}  // namespace
}  // namespace elv_test
