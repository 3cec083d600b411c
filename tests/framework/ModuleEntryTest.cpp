#include "framework/Vst3Factory.h"

#include <gtest/gtest.h>

using namespace Steinberg;

extern "C" bool InitDll();
extern "C" bool ExitDll();
extern "C" bool ModuleEntry(void*);
extern "C" bool ModuleExit();
extern "C" IPluginFactory* GetPluginFactory();

namespace iplug {
// What the entry points offer in this test binary: one class that is never created.
Vst3FactoryDefinition MakeFactoryDefinition() {
  Vst3FactoryDefinition def;
  def.vendor = "Entry test";
  Vst3ClassDefinition c;
  c.name = "Nothing";
  def.classes.push_back(c);
  return def;
}
} // namespace iplug

namespace {

TEST(ModuleEntry, InitialisationIsCounted) {
  EXPECT_TRUE(InitDll());
  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_TRUE(ExitDll());
  EXPECT_TRUE(ModuleExit()); // the last exit de-initialises
  EXPECT_FALSE(ExitDll());   // one exit too many is refused ...
  EXPECT_TRUE(InitDll());    // ... and does not upset the next initialisation
  EXPECT_TRUE(ExitDll());
}

TEST(ModuleEntry, GetPluginFactoryHandsOutOneFactory) {
  IPluginFactory* a = GetPluginFactory();
  IPluginFactory* b = GetPluginFactory();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  PFactoryInfo info;
  ASSERT_EQ(a->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Entry test");
  b->release();
  EXPECT_EQ(a->release(), 0u);
}

} // namespace
