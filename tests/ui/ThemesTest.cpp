// The colour themes: the table, the DAW colour's brightness band, and the plug-in's choice.
#include <gtest/gtest.h>

#include <string>

#include "plugin/Elvarossine.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "ui/Themes.h"

namespace elv_ui_test {
namespace {

using iplug::igraphics::IColor;
using elvarossine::ui::kThemes;
using elvarossine::ui::ThemeAccentColor;

TEST(ThemesTest, TableHoldsTheSixAccentsInMenuOrder) {
  struct Row {
    const char* name;
    int r, g, b;
  } rows[] = {{"Green", 21, 232, 121}, {"Red", 233, 21, 90},    {"Orange", 255, 122, 0},
              {"Blue", 0, 184, 255},   {"Purple", 134, 0, 255}, {"DAW color", 21, 232, 121}};
  ASSERT_EQ(kThemes.size(), 6u);
  for (size_t i = 0; i < kThemes.size(); ++i) {
    EXPECT_STREQ(kThemes[i].name, rows[i].name);
    EXPECT_EQ(ThemeAccentColor(static_cast<int>(i), -1, 255), IColor(255, rows[i].r, rows[i].g, rows[i].b)) << i;
  }
  // A fixed theme ignores the host's colour; an index outside the table is the first theme.
  EXPECT_EQ(ThemeAccentColor(3, 0x102030, 200), IColor(200, 0, 184, 255));
  EXPECT_EQ(ThemeAccentColor(6, -1, 255), IColor(255, 21, 232, 121));
  EXPECT_EQ(ThemeAccentColor(-1, -1, 255), IColor(255, 21, 232, 121));
}

TEST(ThemesTest, DawColorKeepsTheHueWithinTheBrightnessBand) {
  struct Case {
    int host;
    IColor want;
  } cases[] = {
      {0x0A0A0A, IColor(255, 47, 47, 47)},      // dark: lifted
      {0xFFFFFF, IColor(255, 200, 200, 200)},   // light: toned down
      {0x0000FF, IColor(255, 0, 0, 255)},       // pure blue: lifted, but capped at 255
      {0x3366CC, IColor(255, 51, 102, 204)},    // inside the band: unchanged
      {0x000000, IColor(255, 21, 232, 121)},    // black: the table colour
      {-1, IColor(255, 21, 232, 121)},          // no colour at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThemeAccentColor(elvarossine::ui::kThemeDawColor, c.host, 255), c.want) << std::hex << c.host;
}

class PluginThemeTest : public ::testing::Test {
 protected:
  PluginThemeTest() { plugin.initialize(nullptr); }
  ~PluginThemeTest() override { plugin.terminate(); }
  void ChannelColor(int64_t argb) {
    testing_vst3::AttributeList list;
    list.setInt(Steinberg::Vst::ChannelContext::kChannelColorKey, argb);
    ASSERT_EQ(plugin.setChannelContextInfos(&list), Steinberg::kResultTrue);
  }
  Elvarossine plugin{iplug::InstanceInfo{}};
};

TEST_F(PluginThemeTest, DawColorFollowsTheChannelColourUnlessItsAlphaIsZero) {
  EXPECT_EQ(plugin.GetThemeIndex(), elvarossine::ui::kThemeDawColor);
  EXPECT_EQ(plugin.GetAccentColor(255), IColor(255, 21, 232, 121));
  ChannelColor(0xFF0A0A0A);
  EXPECT_EQ(plugin.GetAccentColor(255), IColor(255, 47, 47, 47));
  ChannelColor(0x003366CC);
  EXPECT_EQ(plugin.GetAccentColor(255), IColor(255, 21, 232, 121));
  ChannelColor(0xFF3366CC);
  EXPECT_EQ(plugin.GetAccentColor(128), IColor(128, 51, 102, 204));
  plugin.SetThemeIndex(2);
  EXPECT_EQ(plugin.GetAccentColor(255), IColor(255, 255, 122, 0));
}

TEST_F(PluginThemeTest, OutOfRangeChoicesSelectGreen) {
  for (int index : {6, -1, 1000}) {
    plugin.SetThemeIndex(4);
    plugin.SetThemeIndex(index);
    EXPECT_EQ(plugin.GetThemeIndex(), 0) << index;
  }
}

}  // namespace
}  // namespace elv_ui_test
