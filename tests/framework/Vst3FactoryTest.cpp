/*
 * Checks the class factory a VST3 module offers: its shared lifetime, the text fields it fills in,
 * and the creation of plug-in objects by class id. TestDefinition describes one working class and
 * one whose creator fails, and GetOrMakeFactory turns that into a factory. Each factory test
 * returns its references, so the next one starts without a factory left over.
 */
#include "tests/framework/TestPlug.h"

#include "framework/ModuleInfo.h"
#include "framework/Vst3Factory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Steinberg;
using iplug::Vst3ClassDefinition;
using iplug::Vst3FactoryDefinition;

namespace {

// Stands for a constructor function that fails to deliver an object.
FUnknown* CreateNothing(void*) { return nullptr; }

Vst3FactoryDefinition TestDefinition() {
  Vst3FactoryDefinition def;
  def.vendor = std::string(100, 'v'); // longer than the field
  def.url = "https://example.invalid";
  def.flags = PFactoryInfo::kUnicode;
  Vst3ClassDefinition plug;
  FUID(1, 2, 3, 4).toTUID(plug.cid);
  plug.category = "Audio Module Class";
  plug.name = "Test \xC3\xA9"; // e with acute
  plug.classFlags = 2;
  plug.subCategories = "Fx";
  plug.version = "1.2.3";
  plug.sdkVersion = "VST 3.8.1";
  plug.create = &iplug::MakeVst3Instance<testing_vst3::TestPlug>;
  def.classes.push_back(plug);
  // Differs from the first class only in its id and creator, so a different outcome must come from
  // the creator.
  Vst3ClassDefinition broken = plug;
  FUID(5, 6, 7, 8).toTUID(broken.cid);
  broken.create = &CreateNothing;
  def.classes.push_back(broken);
  return def;
}

TEST(Vst3Factory, IsSharedUntilTheLastReferenceGoes) {
  IPluginFactory* a = iplug::GetOrMakeFactory(&TestDefinition);
  IPluginFactory* b = iplug::GetOrMakeFactory(&TestDefinition);
  EXPECT_EQ(a, b);
  // Two references from the two calls above plus this one make 3, and three releases bring the
  // count to 0.
  EXPECT_EQ(a->addRef(), 3u);
  a->release();
  b->release();
  EXPECT_EQ(a->release(), 0u);
}

TEST(Vst3Factory, FieldsAreTruncatedAndZeroFilled) {
  IPluginFactory* f = iplug::GetOrMakeFactory(&TestDefinition);
  PFactoryInfo info;
  // Fills the struct with non-zero bytes, so the zeros found later must have been written by the
  // factory.
  std::memset(static_cast<void*>(&info), 0x55, sizeof(info));
  ASSERT_EQ(f->getFactoryInfo(&info), kResultOk);
  // The 100 characters are cut to leave room for the terminating zero.
  EXPECT_EQ(std::strlen(info.vendor), PFactoryInfo::kNameSize - 1u);
  EXPECT_STREQ(info.url, "https://example.invalid");
  EXPECT_EQ(info.url[PFactoryInfo::kURLSize - 1], 0);
  EXPECT_STREQ(info.email, "");
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  EXPECT_EQ(f->countClasses(), 2);

  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(f->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
  PClassInfoW wide;
  ASSERT_EQ(f3->getClassInfoUnicode(0, &wide), kResultOk);
  // "Test " takes positions 0 to 4. The two UTF-8 bytes of the accented letter become one UTF-16
  // unit at 5, and the text ends at 6.
  EXPECT_EQ(wide.name[5], u'\u00E9');
  EXPECT_EQ(wide.name[6], 0);
  PClassInfo2 info2;
  ASSERT_EQ(f3->getClassInfo2(0, &info2), kResultOk);
  EXPECT_STREQ(info2.subCategories, "Fx");
  EXPECT_EQ(info2.classFlags, 2u);
  // With two classes the valid indices are 0 and 1.
  EXPECT_EQ(f3->getClassInfo2(2, &info2), kInvalidArgument);
  PClassInfo info1;
  EXPECT_EQ(f3->getClassInfo(-1, &info1), kInvalidArgument);
  ASSERT_EQ(f3->getClassInfo(1, &info1), kResultOk);
  EXPECT_STREQ(info1.category, "Audio Module Class");
  f3->release();
  f->release();
}

TEST(Vst3Factory, CreatesInstancesByClassIdentifier) {
  IPluginFactory* f = iplug::GetOrMakeFactory(&TestDefinition);
  TUID cid;
  FUID(1, 2, 3, 4).toTUID(cid);
  Vst::IEditController* controller = nullptr;
  ASSERT_EQ(f->createInstance(cid, Vst::IEditController::iid, reinterpret_cast<void**>(&controller)), kResultOk);
  ASSERT_NE(controller, nullptr);
  // TestPlug's three parameters and the host bypass.
  EXPECT_EQ(controller->getParameterCount(), 4);
  EXPECT_EQ(controller->release(), 0u);

  void* obj = reinterpret_cast<void*>(1);
  // The class exists but does not offer this interface, so the caller gets an error and a null
  // pointer.
  EXPECT_EQ(f->createInstance(cid, IPluginFactory::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  TUID unknown;
  FUID(9, 9, 9, 9).toTUID(unknown);
  EXPECT_EQ(f->createInstance(unknown, Vst::IComponent::iid, &obj), kNoInterface);
  TUID broken;
  FUID(5, 6, 7, 8).toTUID(broken);
  // A known class whose creator returns null is reported differently from an unknown id.
  EXPECT_EQ(f->createInstance(broken, Vst::IComponent::iid, &obj), kOutOfMemory);
  EXPECT_EQ(f->createInstance(cid, Vst::IComponent::iid, nullptr), kInvalidArgument);
  f->release();
}

TEST(ModuleInfo, RemembersTheFolderOfTheModuleHoldingASymbol) {
  // The address of a function in this binary identifies the module it was loaded from.
  ASSERT_TRUE(iplug::RememberModuleOf(reinterpret_cast<const void*>(&TestDefinition)));
  const std::string folder = iplug::GetModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_NE(iplug::GetModuleHandle(), nullptr);
  EXPECT_FALSE(iplug::RememberModuleOf(nullptr));
}

} // namespace
