// elvarossine-render's work against the built bundle: parameters by title, the report, the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "tests/module/ModuleTestSupport.h"
#include "tools/render/ExampleSignal.h"
#include "tools/render/Renderer.h"

namespace elvtest {
namespace {

using namespace elvarossine::render;

// Drives the render tool's Render function against the built bundle with one second of the example
// signal at 48 kHz. This helper fills in a request and leaves block size and alignment at their
// defaults, so a test that needs others changes the returned request. Render returns false and
// fills the error string on refusal, and otherwise fills the report that the tests inspect. The
// last test carries the rendered audio on through the WAV writer and reader.
RenderRequest ExampleRequest(std::vector<ParameterAssignment> assignments) {
  RenderRequest r;
  r.bundlePath = kModulePath;
  r.input.sampleRate = 48000;
  r.input.channels = MakeExampleSignal(48000, 1.0);
  r.assignments = std::move(assignments);
  return r;
}

// "width mode" must match despite its lower case, and the report answers with the plug-in's own
// title. The settings keep the order of the assignments and show the controller's texts, so 2
// reads as MONO and 55.5 as 56 %.
TEST(RenderTool, SetsParametersByTitleInTheirOwnUnitsAndReports) {
  RenderReport report;
  std::string error;
  ASSERT_TRUE(Render(ExampleRequest({{"Limiter Ceiling", "-1"}, {"width mode", "2"}, {"Smoother Depth", "55.5"}}),
                     report, error))
      << error;
  EXPECT_EQ(report.pluginName, "Elvarossine");
  EXPECT_EQ(report.vendor, "Quistleden");
  EXPECT_EQ(report.version, "0.4.21");
  // Fatal, because the next lines index the settings.
  ASSERT_EQ(report.settings.size(), 3u);
  EXPECT_EQ(report.settings[0], "Limiter Ceiling = -1.0 dB");
  EXPECT_EQ(report.settings[1], "Width Mode = MONO");
  EXPECT_EQ(report.settings[2], "Smoother Depth = 56 %");
  ASSERT_EQ(report.output.channels.size(), 2u);
  EXPECT_EQ(report.output.channels[0].size(), 48000u);
  // The example signal peaks at -0.3 dB, and 10^(-0.3 / 20) is about 0.966.
  EXPECT_NEAR(report.peakIn, std::pow(10.0, -0.3 / 20), 1e-3);
  EXPECT_GT(report.peakOut, 0.0);
}

// "on" is no number, so the value can only come from interpreting the text. The report then has to
// turn it back into the same word.
TEST(RenderTool, TextValuesGoThroughTheControllersParser) {
  RenderReport report;
  std::string error;
  ASSERT_TRUE(Render(ExampleRequest({{"Limiter True Peak", "on"}}), report, error)) << error;
  ASSERT_EQ(report.settings.size(), 1u);
  EXPECT_EQ(report.settings[0], "Limiter True Peak = on");
}

TEST(RenderTool, TextsWithUnitsAreReadAsTheControllerReadsThem) {
  RenderReport report;
  std::string error;
  ASSERT_TRUE(Render(ExampleRequest({{"Node 4 Freq", "2.5 kHz"}, {"Node 1 Freq", "440 Hz"},
                                     {"Limiter Ceiling", "\xE2\x88\x92" "6 dB"}}),
                     report, error))
      << error;
  ASSERT_EQ(report.settings.size(), 3u);
  EXPECT_EQ(report.settings[0], "Node 4 Freq = 2.50 kHz");
  EXPECT_EQ(report.settings[1], "Node 1 Freq = 440 Hz");
  EXPECT_EQ(report.settings[2], "Limiter Ceiling = -6.0 dB");
  for (const char* wrong : {"3 Hz", "loud", "-6 dB of headroom"}) {
    SCOPED_TRACE(wrong);
    error.clear();
    EXPECT_FALSE(Render(ExampleRequest({{"Limiter Ceiling", wrong}}), report, error));
    EXPECT_NE(error.find("is no value of \"Limiter Ceiling\""), std::string::npos) << error;
  }
}

// The message must name the title that was not found. For a ceiling of 3, above the range of -30
// to 0, it must quote the lower limit; neither the title nor the value contains "-30", so finding
// it shows that the range was reported.
TEST(RenderTool, UnknownTitlesAndValuesOutOfRangeAreRefused) {
  RenderReport report;
  std::string error;
  EXPECT_FALSE(Render(ExampleRequest({{"Limiter Sparkle", "1"}}), report, error));
  EXPECT_NE(error.find("Limiter Sparkle"), std::string::npos);
  EXPECT_FALSE(Render(ExampleRequest({{"Limiter Ceiling", "3"}}), report, error));
  EXPECT_NE(error.find("-30"), std::string::npos) << error;
}

TEST(RenderTool, AlignedOutputKeepsTheInputsLength) {
  RenderReport report;
  std::string error;
  // True Peak gives the plug-in a latency, so there is a delay for the alignment to take out.
  auto request = ExampleRequest({{"Limiter True Peak", "1"}});
  request.alignOutput = true;
  request.blockSize = 300;
  ASSERT_TRUE(Render(request, report, error)) << error;
  EXPECT_EQ(report.output.channels[0].size(), request.input.channels[0].size());
}

TEST(RenderTool, WritesAWavFileThatReadsBack) {
  RenderReport report;
  std::string error;
  ASSERT_TRUE(Render(ExampleRequest({}), report, error)) << error;
  // The process id keeps test processes that run at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("elv-render-test-" + std::to_string(::getpid()) + ".wav");
  ASSERT_TRUE(WriteWavFile(path.string(), report.output, error)) << error;
  AudioFile back;
  ASSERT_TRUE(ReadAudioFile(path.string(), back, error)) << error;
  // Removed before the comparisons, because a failed ASSERT below would leave the test early.
  std::filesystem::remove(path);
  EXPECT_EQ(back.sampleRate, 48000);
  ASSERT_EQ(back.channels.size(), 2u);
  ASSERT_EQ(back.channels[0].size(), report.output.channels[0].size());
  // Looks at every 97th sample, 495 of the 48000. The rendered value is narrowed first, as the
  // comparison is made in single precision.
  for (std::size_t i = 0; i < back.channels[0].size(); i += 97)
    EXPECT_FLOAT_EQ(back.channels[1][i], static_cast<float>(report.output.channels[1][i]));
}

}  // namespace
}  // namespace elvtest
