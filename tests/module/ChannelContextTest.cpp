// The host tells the plug-in about its channel (name, index, colour) through IInfoListener.
#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "tests/module/ModuleTestSupport.h"
#include "tools/host/AttributeList.h"

namespace elvtest {
namespace {

namespace Context = Vst::ChannelContext;
using elvarossine::host::AttributeList;

TEST(ChannelContext, InfosAreTakenAndOddOnesSurvived) {
  PluginSession session;
  auto listener = session.Instance().Query<Context::IInfoListener>();
  ASSERT_TRUE(listener) << "IInfoListener is expected";

  auto list = AttributeList::Create();
  list->SetText(Context::kChannelNameKey, "Lead Vocal ✓");
  list->setInt(Context::kChannelNameLengthKey, 12);
  list->setInt(Context::kChannelColorKey, 0xFF3366AA);
  list->setInt(Context::kChannelIndexKey, 3);
  list->SetText(Context::kChannelIndexNamespaceKey, "Audio");
  EXPECT_EQ(listener->setChannelContextInfos(list.Get()), Steinberg::kResultOk);

  // An empty list, a list of the wrong types, no list at all.
  auto empty = AttributeList::Create();
  EXPECT_EQ(listener->setChannelContextInfos(empty.Get()), Steinberg::kResultOk);
  auto odd = AttributeList::Create();
  odd->setFloat(Context::kChannelColorKey, 1.5);
  odd->setInt(Context::kChannelNameKey, 7);
  odd->setInt(Context::kChannelIndexKey, -1);
  EXPECT_EQ(listener->setChannelContextInfos(odd.Get()), Steinberg::kResultOk);
  const auto none = listener->setChannelContextInfos(nullptr);
  EXPECT_TRUE(none == Steinberg::kResultOk || none == Steinberg::kResultFalse || none == Steinberg::kInvalidArgument);

  // Processing goes on as before.
  const auto out = session.Render(TestMusic(2, 2048, 0.5), 512);
  EXPECT_EQ(out.size(), 2u);
}

}  // namespace
}  // namespace elvtest
