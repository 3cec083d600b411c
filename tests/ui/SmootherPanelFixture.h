// A plug-in object whose host records every edit gesture, a graphics object
// without a window for driving controls with base-unit events, and helpers to
// place the six nodes and describe what the host was told.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/IParam.h"
#include "framework/graphics/IGraphics.h"
#include "plugin/Elvarossine.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/support/PluginHandle.h"

namespace elv_ui_test {

using namespace iplug::igraphics;

struct NodeSpot {
  double freq, threshold, q;
  bool on;
  double depth;
};

// Well apart on the display, so that each press below aims at one node.
inline constexpr NodeSpot kSpreadNodes[6] = {{60, 6, 1, true, 100},    {200, 9, 1.5, true, 80},  {700, 3, 2, false, 50},
                                             {2000, 6, 1, true, 100}, {6000, 10, 0.8, true, 70}, {15000, 4, 3, true, 100}};

class SmootherPanelFixture : public ::testing::Test {
 protected:
  SmootherPanelFixture() {
    plugin->setComponentHandler(&handler);
    for (int n = 0; n < 6; ++n)
      PlaceNode(n, kSpreadNodes[n]);
    handler.calls.clear();
  }
  ~SmootherPanelFixture() override {
    g.reset();
    plugin->setComponentHandler(nullptr);
  }

  iplug::IParam& P(int idx) { return *plugin->GetParam(idx); }
  double Value(int idx) { return P(idx).Value(); }
  double Norm(int idx) { return P(idx).GetNormalized(); }
  void Set(int idx, double plain) { P(idx).Set(plain); }
  void PlaceNode(int n, const NodeSpot& s) {
    Set(kNode1Freq + 4 * n, s.freq);
    Set(kNode1Threshold + 4 * n, s.threshold);
    Set(kNode1Q + 4 * n, s.q);
    Set(kNode1On + 4 * n, s.on ? 1.0 : 0.0);
    Set(kNode1Depth + n, s.depth);
  }
  int& Selected() { return *plugin->GetSelectedNodeRef(); }

  // The host's calls as "begin 6", "perform 7", "end 6", in order.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& c : handler.calls)
      if (c.what != "restart")
        out.push_back(c.what + " " + std::to_string(c.id));
    return out;
  }
  int Performs() const {
    int n = 0;
    for (const auto& c : handler.calls)
      n += c.what == "perform";
    return n;
  }
  void Clear() { handler.calls.clear(); }

  IMouseMod Left() const { return IMouseMod(true); }
  void Press(float x, float y, const IMouseMod& mod) { g->OnMouseDown(x, y, mod); }
  void Release(float x, float y) { g->OnMouseUp(x, y, IMouseMod()); }
  void Move(float x, float y, const IMouseMod& mod) { g->OnMouseMove(x, y, mod); }
  void Click(float x, float y, const IMouseMod& mod) {
    Press(x, y, mod);
    Release(x, y);
  }

  testing_vst3::RecordingHandler handler;
  elv_test::PluginHandle<Elvarossine> plugin{new Elvarossine(iplug::InstanceInfo{})};
  std::unique_ptr<IGraphics> g = MakeGraphics(*plugin, 880, 628);
};

}  // namespace elv_ui_test
