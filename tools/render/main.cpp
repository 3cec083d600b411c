// elvarossine-render: renders audio through the Elvarossine VST3 bundle as a host does.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/ExampleSignal.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/Renderer.h"
#include "tools/render/WavFile.h"

namespace {

using namespace elvarossine::render;

// Runs one command-line job: it parses the arguments, then prints the usage text, lists the
// plug-in's parameters, or renders an input to a WAV file. For a render, the options and the audio
// go into one request, Render fills a report from it, and the report's audio is written to disk
// before its figures are printed. A step that fails leaves its reason in the shared error string,
// which Fail sends to stderr as main returns 1; results go to stdout.
std::string Fixed(double value, int decimals) {
  char buffer[48];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating null, so the string must be built from the range that ends at
  // r.ptr. Its decimal separator is a dot whatever the locale.
  return std::string(buffer, r.ptr);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "elvarossine-render: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseRenderOptions(args, error);
  if (!options) return Fail(error + "\n\n" + RenderUsage());
  if (options->help) {
    std::fputs(RenderUsage().c_str(), stdout);
    return 0;
  }
  // Without a bundle path in the options, the default is derived from the path this program was
  // started with.
  const std::string bundle = options->bundlePath.empty() ? DefaultBundlePath(argv[0]) : options->bundlePath;

  // Listing returns before any audio is read or made, so it needs no input or output file.
  if (options->listParameters) {
    std::vector<std::string> lines;
    if (!ListParameters(bundle, lines, error)) return Fail(error);
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    return 0;
  }

  RenderRequest request;
  request.bundlePath = bundle;
  request.assignments = options->assignments;
  request.blockSize = options->blockSize;
  request.realtime = options->realtime;
  request.singlePrecision = options->singlePrecision;
  request.alignOutput = options->alignOutput;
  std::string inputName;
  if (options->inputPath.empty()) {
    request.input.sampleRate = options->exampleSampleRate;
    request.input.channels = MakeExampleSignal(options->exampleSampleRate, options->exampleSeconds);
    inputName = "the built-in example (chord with a resonance near 2.5 kHz, drums)";
  } else {
    if (!ReadAudioFile(options->inputPath, request.input, error)) return Fail(error);
    inputName = options->inputPath;
  }

  RenderReport report;
  if (!Render(request, report, error)) return Fail(error);
  // The file is written before the first line of the report, so a printed report means that the
  // output was written.
  if (!WriteWavFile(options->outputPath, report.output, error)) return Fail(error);

  const double rate = request.input.sampleRate;
  // Channels have equal lengths, so the first one gives the frame count; this needs at least one
  // channel. For example, 96000 frames at 48000 Hz print as 2.00 s.
  const auto frames = request.input.channels[0].size();
  std::printf("Plug-in:   %s %s by %s\n", report.pluginName.c_str(), report.version.c_str(), report.vendor.c_str());
  std::printf("Module:    %s\n", report.libraryPath.c_str());
  std::printf("Input:     %s\n", inputName.c_str());
  std::printf("           %s s, %s Hz, %zu channel%s\n", Fixed(static_cast<double>(frames) / rate, 2).c_str(),
              Fixed(rate, 0).c_str(), request.input.channels.size(), request.input.channels.size() == 1 ? "" : "s");
  std::printf("Processing: %s, %s bit, blocks of %d\n", request.realtime ? "real time" : "offline",
              request.singlePrecision ? "32" : "64", request.blockSize);
  for (const auto& s : report.settings) std::printf("Set:       %s\n", s.c_str());
  std::printf("Output:    %s\n", options->outputPath.c_str());
  // Samples become milliseconds at the input's rate: 480 samples at 48000 Hz print as 10.00 ms.
  std::printf("Latency:   %u samples (%s ms)", report.latencySamples,
              Fixed(1000.0 * report.latencySamples / rate, 2).c_str());
  if (report.latencySamples == 0) {
    std::printf("; the output lines up with the input\n");
  } else if (request.alignOutput) {
    std::printf("; removed from the start of the output, which lines up with the input\n");
  } else {
    std::printf("; the output is %u samples late (--align removes them)\n", report.latencySamples);
  }
  // Both tests are needed: a latency that changed during the render but came back to its first
  // value prints nothing.
  if (report.latencyChanged && report.finalLatencySamples != report.latencySamples)
    std::printf("           the plug-in changed its latency to %u samples while rendering\n",
                report.finalLatencySamples);
  std::printf("Peak in:   %s\n", FormatDbfs(report.peakIn).c_str());
  std::printf("Peak out:  %s\n", FormatDbfs(report.peakOut).c_str());
  if (report.nonFiniteOutput > 0)
    std::printf("Warning:   %zu output samples are not finite numbers\n", report.nonFiniteOutput);
  if (report.gainReductionReported) {
    // The share is a fraction of the blocks, so 0.125 prints as 12.5 %.
    std::printf("Gain reduction: %s dB at most, in %s %% of the blocks\n", Fixed(report.maxGainReductionDb, 2).c_str(),
                Fixed(100.0 * report.reducingShare, 1).c_str());
  } else {
    std::printf("Gain reduction: not reported by the plug-in\n");
  }
  return 0;
}
