// The plug-in's editor opened the way a host opens it (controller, view, a real X parent window
// and run loop), with the preset bar and the WIDTH and LIMITER panel controls in place, driven
// by real X events. The user preset folder lives under a temporary XDG_DATA_HOME.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/graphics/IGraphics.h"
#include "plugin/Elvarossine.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/graphics/FakeHost.h"
#include "tests/graphics/PngWriter.h"
#include "tests/presets/TestFolder.h"
#include "ui/PresetBarControl.h"
#include "ui/ControlTag.h"
#include "ui/PresetBarHooks.h"
#include "ui/panels/LimiterPanel.h"
#include "ui/panels/WidthPanel.h"

namespace elv_panels_test {

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;

// The host's side of the edit gestures, in order: "B3", "P3", "E3" for begin, perform, end.
class GestureLog : public Steinberg::Vst::IComponentHandler {
 public:
  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override { return Add("B", id); }
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue v) override {
    lastValue = v;
    return Add("P", id);
  }
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override { return Add("E", id); }
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  // The entries for one parameter, e.g. {"B48", "P48", "E48"}.
  std::vector<std::string> For(int param) const {
    std::vector<std::string> out;
    const std::string id = std::to_string(param);
    for (const std::string& e : entries)
      if (e.substr(1) == id)
        out.push_back(e);
    return out;
  }
  std::vector<std::string> entries;
  double lastValue = -1.0;

 private:
  Steinberg::tresult Add(const char* what, Steinberg::Vst::ParamID id) {
    entries.push_back(what + std::to_string(id));
    return Steinberg::kResultOk;
  }
};

class PanelsEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok())
      GTEST_SKIP() << "no X display";
    ASSERT_EQ(plugin.initialize(nullptr), Steinberg::kResultOk);
    plugin.setComponentHandler(&gestures);
    Steinberg::Vst::IEditController* controller = &plugin;
    view = controller->createView(Steinberg::Vst::ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(host.Parent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
    AttachPanelsUnlessBuilt();
    Pump();
  }
  void TearDown() override {
    if (view) {
      view->removed();
      view->release();
    }
    plugin.terminate();
  }

  // The editor layout may already hold these controls; attach them here only when it does not.
  void AttachPanelsUnlessBuilt() {
    if (!Find<quistleden::controls::PresetBarControl>())
      elvarossine::ui::AttachPresetBar(plugin, G(), nullptr);
    if (!G().GetControlWithTag(elvarossine::ui::kTagOutputMeter)) {
      const iplug::igraphics::IColor accent(255, 92, 200, 255);
      width_panel::AttachWidthPanel(plugin, G(), accent);
      quistleden::controls::limiter_panel::AttachLimiterPanel(plugin, G(), accent);
    }
  }

  template <typename T>
  T* Find() {
    T* found = nullptr;
    G().ForAllControls([&](IControl& c) {
      if (!found)
        found = dynamic_cast<T*>(&c);
    });
    return found;
  }

  // The first control of type T bound to the parameter.
  template <typename T>
  T* ControlOf(int param) {
    T* found = nullptr;
    G().ForControlWithParam(param, [&](IControl& c) {
      if (!found)
        found = dynamic_cast<T*>(&c);
    });
    return found;
  }

  IGraphics& G() { return *plugin.GetUI(); }
  unsigned long Win() { return G().GetWindowId(); }
  int Px(float base) { return static_cast<int>(std::lround(base * G().GetTotalScale())); }
  // Two turns of the host's loop: the events reach the editor, then the idle work and a frame run.
  void Pump() {
    frame.Pump();
    frame.Pump();
  }
  void Click(float x, float y) {
    host.Click(Win(), Px(x), Px(y));
    Pump();
  }
  void Move(float x, float y) {
    host.Motion(Win(), Px(x), Px(y));
    Pump();
  }
  void Key(KeySym key) {
    host.Key(Win(), key);
    Pump();
  }
  void Type(const std::string& text) {
    host.Type(Win(), text);
    Pump();
  }

  struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    elv_test::Rgb At(float x, float y) const {
      return elv_test::PixelAt(rgba, w, static_cast<int>(x), static_cast<int>(y));
    }
  };
  Frame Render() {
    Frame f;
    G().RenderFrame(true);
    EXPECT_TRUE(G().ReadPixels(f.rgba, f.w, f.h));
    return f;
  }
  void SavePng(const std::string& name) {
    const Frame f = Render();
    const char* dir = std::getenv("ELV_TEST_BUILD_DIR");
    const std::filesystem::path p = std::filesystem::path(dir ? dir : ".") / "artifacts";
    std::filesystem::create_directories(p);
    EXPECT_TRUE(elv_test::WritePng((p / name).string(), f.rgba, f.w, f.h));
  }

  std::filesystem::path PresetFolder() const { return dataHome.Path() / "Elvarossine" / "Presets"; }

  elvarossine::presets::testing::ScopedDataHome dataHome;
  elv_test::HostWindow host;
  elv_test::FakeFrame frame;
  GestureLog gestures;
  Elvarossine plugin{iplug::InstanceInfo{}};
  Steinberg::IPlugView* view = nullptr;
};

}  // namespace elv_panels_test
