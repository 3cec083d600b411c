// The built module loaded as a host loads it: its factory makes the plug-in, the
// controller makes the view, and the editor's pixels are read from the X server.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"
#include "tests/support/XDisplayRequired.h"

namespace elv_test {
namespace {

using namespace Steinberg;

class ModuleEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("ELV_TEST_BUILD_DIR");
    const auto path = std::filesystem::path(dir ? dir : ".") / "Elvarossine.vst3/Contents/x86_64-linux/Elvarossine.so";
    ASSERT_TRUE(std::filesystem::exists(path)) << "module not built: " << path;
    if (!host.Ok())
      ELV_SKIP_WITHOUT_X_DISPLAY();
    mLib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mLib, nullptr) << dlerror();
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(mLib, "ModuleEntry"));
    auto factoryFn = reinterpret_cast<IPluginFactory* (*)()>(dlsym(mLib, "GetPluginFactory"));
    ASSERT_TRUE(entry && factoryFn);
    ASSERT_TRUE(entry(mLib));
    IPluginFactory* factory = factoryFn();
    ASSERT_NE(factory, nullptr);
    PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    ASSERT_EQ(factory->createInstance(info.cid, Vst::IComponent::iid, reinterpret_cast<void**>(&mComponent)), kResultOk);
    factory->release();
    ASSERT_EQ(mComponent->initialize(nullptr), kResultOk);
    ASSERT_EQ(mComponent->queryInterface(Vst::IEditController::iid, reinterpret_cast<void**>(&mController)), kResultOk);
  }
  void TearDown() override {
    if (mController)
      mController->release();
    if (mComponent) {
      mComponent->terminate();
      mComponent->release();
    }
    if (mLib) {
      if (auto exitFn = reinterpret_cast<bool (*)()>(dlsym(mLib, "ModuleExit")))
        exitFn();
      dlclose(mLib);
    }
  }

  // The editor's window: the one child of the host's window.
  unsigned long EditorWindow() {
    ::Window root, parent, *children = nullptr;
    unsigned int n = 0;
    XQueryTree(host.display, host.window, &root, &parent, &children, &n);
    const unsigned long w = n == 1 ? children[0] : 0;
    if (children)
      XFree(children);
    return w;
  }
  Rgb ScreenPixel(unsigned long window, int x, int y) {
    XImage* img = XGetImage(host.display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
      return {-1, -1, -1};
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
  }
  // The editor draws through its own X connection, so what it swapped may reach the server a
  // moment after this connection looks: wait (bounded) until the pixel is what the test accepts.
  // Other tests open their host windows on the same screen at the same place, and the screen
  // shows whichever is on top: the host window is raised before each look, and the editor
  // shows its picture again on the exposure.
  template <typename Accept>
  Rgb PixelOnceDrawn(unsigned long window, int x, int y, Accept accept) {
    Rgb p{-1, -1, -1};
    for (int tries = 0; tries < 300; ++tries) {
      XRaiseWindow(host.display, host.window);
      PumpFrames(1);
      p = ScreenPixel(window, x, y);
      if (accept(p))
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return p;
  }
  Rgb PixelOnceDrawn(unsigned long window, int x, int y, Rgb expected) {
    return PixelOnceDrawn(window, x, y, [&](const Rgb& p) { return p == expected; });
  }
  static bool Lighter(const Rgb& p) { return p.r > 15; }
  void PumpFrames(int n = 3) {
    for (int i = 0; i < n; ++i)
      frame.Pump();
    XSync(host.display, 0);
  }

  HostWindow host;
  FakeFrame frame;
  void* mLib = nullptr;
  Vst::IComponent* mComponent = nullptr;
  Vst::IEditController* mController = nullptr;
};

TEST_F(ModuleEditorTest, TheModulesEditorShowsInTheHostWindowAndFollowsHostResizes) {
  IPlugView* view = mController->createView(Vst::ViewType::kEditor);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(mController->createView("something else"), nullptr);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(host.Parent(), kPlatformTypeX11EmbedWindowID), kResultTrue);
  PumpFrames();
  const unsigned long win = EditorWindow();
  ASSERT_NE(win, 0u);
  // Background, the central panel's margin, and the grip lighter in the corner; fonts and logo
  // come from inside the module.
  EXPECT_EQ(PixelOnceDrawn(win, 5, 300, Rgb{10, 10, 10}), (Rgb{10, 10, 10}));
  EXPECT_EQ(PixelOnceDrawn(win, 20, 300, Rgb{20, 20, 20}), (Rgb{20, 20, 20}));
  EXPECT_GT(PixelOnceDrawn(win, 876, 624, Lighter).r, 15);

  ViewRect r(0, 0, 1320, 942);
  ASSERT_EQ(view->checkSizeConstraint(&r), kResultTrue);
  ASSERT_EQ(view->onSize(&r), kResultTrue);
  PumpFrames();
  ViewRect now;
  view->getSize(&now);
  EXPECT_EQ(now.getWidth(), 1320);
  EXPECT_EQ(now.getHeight(), 942);
  EXPECT_GT(PixelOnceDrawn(win, 1314, 936, Lighter).r, 15);
  EXPECT_EQ(PixelOnceDrawn(win, 1290, 900, Rgb{10, 10, 10}), (Rgb{10, 10, 10}));

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(EditorWindow(), 0u);
  view->release();
}

}  // namespace
}  // namespace elv_test
