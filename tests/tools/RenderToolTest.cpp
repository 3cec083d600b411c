// The render tool's command line, example signal and level texts.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/render/ExampleSignal.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/Renderer.h"

namespace {

using namespace elvarossine::render;

// A lone path is the output; with two, the input comes first.
TEST(RenderOptions, PathsAsArgumentsOrOptions) {
  std::string error;
  auto one = ParseRenderOptions({"out.wav"}, error);
  ASSERT_TRUE(one) << error;
  EXPECT_EQ(one->inputPath, "");
  EXPECT_EQ(one->outputPath, "out.wav");
  auto two = ParseRenderOptions({"in.wav", "out.wav", "--block", "64", "--align"}, error);
  ASSERT_TRUE(two) << error;
  EXPECT_EQ(two->inputPath, "in.wav");
  EXPECT_EQ(two->outputPath, "out.wav");
  EXPECT_EQ(two->blockSize, 64);
  EXPECT_TRUE(two->alignOutput);
  // --out has already filled the output, so the one bare path becomes the input.
  auto named = ParseRenderOptions({"--out", "o.wav", "i.wav"}, error);
  ASSERT_TRUE(named) << error;
  EXPECT_EQ(named->inputPath, "i.wav");
}

// The text is split at the equals sign and blanks around both parts are dropped, while the space
// inside "Width Mode" stays. Values remain text, even "-1".
TEST(RenderOptions, SetTakesTitleAndValue) {
  std::string error;
  auto o = ParseRenderOptions({"--set", "Limiter Ceiling=-1", "--set", " Width Mode = MONO ", "x.wav"}, error);
  ASSERT_TRUE(o) << error;
  ASSERT_EQ(o->assignments.size(), 2u);
  EXPECT_EQ(o->assignments[0].title, "Limiter Ceiling");
  EXPECT_EQ(o->assignments[0].value, "-1");
  EXPECT_EQ(o->assignments[1].title, "Width Mode");
  EXPECT_EQ(o->assignments[1].value, "MONO");
}

TEST(RenderOptions, BadCommandLinesAreRefusedWithAReason) {
  // The first element names its type so that the list's element type can be deduced; the braced
  // entries after it give no type of their own.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--set", "NoValue", "x.wav"}, {"--set", "=3", "x.wav"},
        {"--block", "0", "x.wav"}, {"--block", "12abc", "x.wav"}, {"--rate", "100", "x.wav"},
        {"a", "b", "c"}, {"--bogus", "x.wav"}, {"x.wav", "--block"}}) {
    // Fresh for each command line, so a reason has to come from this very call.
    std::string error;
    EXPECT_FALSE(ParseRenderOptions(args, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ExampleSignal, StereoMusicJustBelowFullScale) {
  const auto a = MakeExampleSignal(48000, 2.0);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(a[0].size(), 96000u);
  double peak = 0.0, difference = 0.0;
  for (std::size_t i = 0; i < a[0].size(); ++i) {
    peak = std::max({peak, std::abs(a[0][i]), std::abs(a[1][i])});
    difference = std::max(difference, std::abs(a[0][i] - a[1][i]));
  }
  // The peak over both sides is about 0.966, as 20 * log10(0.966) = -0.30.
  EXPECT_NEAR(20 * std::log10(peak), -0.3, 0.01);
  EXPECT_GT(difference, 0.01) << "the sides differ: real stereo";
  EXPECT_EQ(MakeExampleSignal(48000, 2.0), a) << "the same every time";
}

// 20 * log10(0.5) = -6.0206 is shown with two decimals; for 0 the logarithm has no finite value,
// so the text is "-inf".
TEST(FormatDbfs, TwoDecimalsAndSilence) {
  EXPECT_EQ(FormatDbfs(1.0), "0.00 dBFS");
  EXPECT_EQ(FormatDbfs(0.5), "-6.02 dBFS");
  EXPECT_EQ(FormatDbfs(0.0), "-inf dBFS");
}

}  // namespace
