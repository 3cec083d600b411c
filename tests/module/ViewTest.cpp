// The editor view as a host meets it before attaching it to a window.
#include <gtest/gtest.h>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/InterfaceIds.h"
#include "tools/host/PlugFrame.h"

namespace elvtest {
namespace {

using elvarossine::host::Vst3Ptr;

TEST(View, OnlyTheEditorViewIsOffered) {
  PluginSession session;
  EXPECT_EQ(session.Controller()->createView("no such view"), nullptr);
  EXPECT_EQ(session.Controller()->createView(nullptr), nullptr);
}

TEST(View, EditorViewBeforeAttaching) {
  PluginSession session;
  auto view = Vst3Ptr<Steinberg::IPlugView>::Adopt(session.Controller()->createView(Vst::ViewType::kEditor));
  ASSERT_TRUE(view) << "the plug-in offers no editor view";
  EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultTrue);
  EXPECT_NE(view->isPlatformTypeSupported(Steinberg::kPlatformTypeHWND), Steinberg::kResultTrue);
  EXPECT_NE(view->isPlatformTypeSupported(Steinberg::kPlatformTypeNSView), Steinberg::kResultTrue);
  Steinberg::ViewRect size;
  ASSERT_EQ(view->getSize(&size), Steinberg::kResultOk);
  ASSERT_GT(size.getHeight(), 0);
  EXPECT_NEAR(static_cast<double>(size.getWidth()) / size.getHeight(), 880.0 / 628.0, 0.01) << "the editor keeps its aspect";
  EXPECT_EQ(view->canResize(), Steinberg::kResultTrue);
  Steinberg::ViewRect tiny(0, 0, 10, 10);
  view->checkSizeConstraint(&tiny);
  EXPECT_GE(tiny.getWidth(), 660);
  EXPECT_GE(tiny.getHeight(), 471);
  Steinberg::ViewRect huge(0, 0, 10000, 10000);
  view->checkSizeConstraint(&huge);
  EXPECT_LE(huge.getWidth(), 1760);
  EXPECT_LE(huge.getHeight(), 1256);
  auto frame = elvarossine::host::PlugFrame::Create(
      elvarossine::host::Vst3Ptr<elvarossine::host::HostContext>::Share(&session.Hosted().Host()));
  EXPECT_EQ(view->setFrame(frame.Get()), Steinberg::kResultOk);
  EXPECT_NE(view->attached(nullptr, Steinberg::kPlatformTypeHWND), Steinberg::kResultOk);
  EXPECT_EQ(view->setFrame(nullptr), Steinberg::kResultOk);
}

}  // namespace
}  // namespace elvtest
