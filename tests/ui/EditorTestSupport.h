// Fixtures of the editor tests: the plug-in with a host that records its edit gestures, either
// with a graphics object of its own (no window: events go in through the input entry points) or
// with its real editor opened in an X window through the VST3 view.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/graphics/IGraphics.h"
#include "plugin/Elvarossine.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"
#include "tests/presets/TestFolder.h"
#include "tests/support/XDisplayRequired.h"

namespace elv_ui_test {

using namespace iplug::igraphics;

// The parameter's edit calls that reached the host, as "begin", "perform", "end".
inline std::vector<std::string> EditCalls(const testing_vst3::RecordingHandler& handler, int paramIdx) {
  std::vector<std::string> out;
  for (const auto& c : handler.calls)
    if (c.what != "restart" && static_cast<int>(c.id) == paramIdx)
      out.push_back(c.what);
  return out;
}

inline std::string ArtifactPath(const std::string& name) {
  const char* dir = std::getenv("ELV_TEST_BUILD_DIR");
  std::filesystem::path p = std::filesystem::path(dir ? dir : ".") / "artifacts";
  std::filesystem::create_directories(p);
  return (p / name).string();
}

// Sets (or, with nullptr, removes) an environment variable for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    if (const char* old = std::getenv(name))
      mOld = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (mOld)
      ::setenv(mName.c_str(), mOld->c_str(), 1);
    else
      ::unsetenv(mName.c_str());
  }

 private:
  std::string mName;
  std::optional<std::string> mOld;
};

// A stand-in for xdg-open found first on PATH: it writes each address it is given on a line of
// its own into a file, so tests see what would have reached the browser.
class FakeBrowser {
 public:
  FakeBrowser() {
    {
      std::ofstream script(mFolder / "xdg-open");
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << Log().string() << "'\n";
    }
    ::chmod((mFolder / "xdg-open").c_str(), 0755);
  }
  std::filesystem::path Log() const { return mFolder / "opened"; }
  // The addresses opened so far, waiting (bounded, in steps of 10 ms) for the expected count.
  std::vector<std::string> Opened(size_t expected, int maxSteps = 300) const {
    std::vector<std::string> lines;
    for (int i = 0; i < maxSteps; ++i) {
      lines.clear();
      std::ifstream in(Log());
      for (std::string line; std::getline(in, line);)
        lines.push_back(line);
      if (lines.size() >= expected)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }

 private:
  elvarossine::presets::testing::TestFolder mFolder;
  ScopedEnv mPath{"PATH", (mFolder.Path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str()};
};

// The plug-in as delegate of a graphics object without a window.
class HeadlessEditorTest : public ::testing::Test {
 protected:
  HeadlessEditorTest() {
    plugin.initialize(nullptr);
    plugin.setComponentHandler(&handler);
    g = MakeGraphics(plugin, 880, 628);
  }
  ~HeadlessEditorTest() override {
    g.reset();
    plugin.setComponentHandler(nullptr);
    plugin.terminate();
  }
  template <class T>
  T* Attach(std::unique_ptr<T> control) {
    return static_cast<T*>(g->AttachControl(std::move(control)));
  }
  void Press(float x, float y, IMouseMod mod = IMouseMod(true)) {
    g->OnMouseDown(x, y, mod);
    g->OnMouseUp(x, y, mod);
  }
  void DoubleClick(float x, float y) {
    Press(x, y);
    g->OnMouseDblClick(x, y, IMouseMod(true));
    g->OnMouseUp(x, y, IMouseMod(true));
  }
  void Key(int vk, const std::string& text = "") {
    IKeyPress k;
    k.vk = vk;
    k.utf8 = text;
    g->OnKeyDown(k);
  }
  double Value(int paramIdx) const { return plugin.GetParam(paramIdx)->Value(); }
  // Sets a parameter as the host would, before the controls are looked at.
  void SetFromHost(int paramIdx, double value) {
    plugin.setParamNormalized(static_cast<Steinberg::Vst::ParamID>(paramIdx), plugin.GetParam(paramIdx)->ToNormalized(value));
    g->SetControlValueAfterParamChange(paramIdx, plugin.GetParam(paramIdx)->GetNormalized());
  }

  testing_vst3::RecordingHandler handler;
  Elvarossine plugin{iplug::InstanceInfo{}};
  std::unique_ptr<IGraphics> g;
};

// The plug-in's own editor, opened in a host window the way a host opens it.
class WindowedEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok())
      ELV_SKIP_WITHOUT_X_DISPLAY();
    ASSERT_EQ(plugin.initialize(nullptr), Steinberg::kResultOk);
    plugin.setComponentHandler(&handler);
    Steinberg::Vst::IEditController* controller = &plugin;
    view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
    Pump();
  }
  void TearDown() override {
    if (view) {
      view->removed();
      view->release();
    }
    plugin.setComponentHandler(nullptr);
    plugin.terminate();
  }
  IGraphics& G() { return *plugin.GetUI(); }
  unsigned long Win() { return G().GetWindowId(); }
  void Pump(int turns = 2) {
    for (int i = 0; i < turns; ++i)
      frame.Pump();
  }
  // Window pixel of a base-unit position at the current scale.
  int Px(float base) { return static_cast<int>(std::lround(base * G().GetTotalScale())); }
  void ClickAt(float x, float y) {
    host.Click(Win(), Px(x), Px(y));
    Pump();
  }
  std::vector<uint8_t> Pixels(int& w, int& h) {
    std::vector<uint8_t> px;
    G().RenderFrame(true);
    EXPECT_TRUE(G().ReadPixels(px, w, h));
    return px;
  }
  elv_test::Rgb PixelAtBase(float x, float y) {
    int w = 0, h = 0;
    const auto px = Pixels(w, h);
    return elv_test::PixelAt(px, w, Px(x), Px(y));
  }
  void SavePng(const std::string& name) {
    int w = 0, h = 0;
    const auto px = Pixels(w, h);
    EXPECT_TRUE(elv_test::WritePng(ArtifactPath(name), px, w, h));
  }

  elv_test::HostWindow host;
  elv_test::FakeFrame frame;
  testing_vst3::RecordingHandler handler;
  Elvarossine plugin{iplug::InstanceInfo{}};
  Steinberg::IPlugView* view = nullptr;
};

}  // namespace elv_ui_test
