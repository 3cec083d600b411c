// A plug-in side for the editor tests: a few parameters, a record of the edit
// gestures that reach the "host", and the editor hooks as function objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace elv_test {

using namespace iplug;
using namespace iplug::igraphics;

class FakeDelegate : public IGraphicsDelegate {
 public:
  // Values start at 0.25 and defaults at 0.5, so a reset to the default can be told from an
  // untouched parameter. Valid indices run from 0 to nParams - 1.
  explicit FakeDelegate(int nParams = 4) : mValues(static_cast<size_t>(nParams), 0.25), mDefaults(static_cast<size_t>(nParams), 0.5) {}

  int NParams() const override { return static_cast<int>(mValues.size()); }
  double GetParamNormalized(int i) const override { return mValues[static_cast<size_t>(i)]; }
  double GetParamDefaultNormalized(int i) const override { return mDefaults[static_cast<size_t>(i)]; }
  // Adding 0.5 before the cut rounds to the nearest whole percent, so 0.25 gives "25".
  std::string GetParamDisplayText(int, double v) const override { return std::to_string(static_cast<int>(v * 100.0 + 0.5)); }
  std::string GetParamLabel(int) const override { return "%"; }

  void BeginInformHostOfParamChangeFromUI(int i) override { log.push_back("B" + std::to_string(i)); }
  // Stores the value as well as logging it, so later reads see the edit. The log holds only the
  // index, as in "S2".
  void SendParameterValueFromUI(int i, double v) override {
    mValues[static_cast<size_t>(i)] = v;
    log.push_back("S" + std::to_string(i));
  }
  void EndInformHostOfParamChangeFromUI(int i) override { log.push_back("E" + std::to_string(i)); }

  std::unique_ptr<IGraphics> CreateGraphics() override {
    ++created;
    return MakeGraphics(*this, 880, 628, 60, startScale);
  }
  void AttachGraphics(IGraphics* g) override { ui = g; }
  void LayoutUI(IGraphics& g) override {
    // The hook is optional, and without one the editor opens with no controls from the delegate.
    if (layout)
      layout(g);
  }
  void OnUIOpen() override { ++opened; }
  void OnUIClose() override { ++closed; }
  // Without a hook every size is accepted unchanged.
  bool ConstrainEditorResize(int& w, int& h) const override { return constrain ? constrain(w, h) : true; }
  void OnParentWindowResize(int w, int h) override {
    // Only resizes that come from the parent window are listed here. EditorResizeFromUI updates
    // the stored size alone, so tests can tell the two paths apart.
    parentResizes.push_back({w, h});
    editorW = w;
    editorH = h;
  }
  int GetEditorWidth() const override { return editorW; }
  int GetEditorHeight() const override { return editorH; }
  void EditorResizeFromUI(int w, int h, bool) override {
    editorW = w;
    editorH = h;
  }

  // Matches whole entries, so "B1" does not count "B10".
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log)
      n += e == entry;
    return n;
  }

  std::vector<double> mValues;
  std::vector<double> mDefaults;
  std::vector<std::string> log;
  std::function<void(IGraphics&)> layout;
  std::function<bool(int&, int&)> constrain;
  std::vector<std::pair<int, int>> parentResizes;
  IGraphics* ui = nullptr;
  float startScale = 1.f;
  int editorW = 880;
  int editorH = 628;
  int created = 0;
  int opened = 0;
  int closed = 0;
};

}  // namespace elv_test
