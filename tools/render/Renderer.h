#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/render/RenderOptions.h"
#include "tools/render/WavFile.h"

namespace elvarossine::render {

struct RenderRequest {
  std::string bundlePath;
  AudioFile input;
  std::vector<ParameterAssignment> assignments;
  int blockSize = 512;
  bool realtime = false;
  bool singlePrecision = false;
  bool alignOutput = false;
};

struct RenderReport {
  std::string libraryPath;
  std::string pluginName;
  std::string vendor;
  std::string version;
  std::vector<std::string> settings;  // "Title = display text" of every assignment, as the plug-in shows it
  std::uint32_t latencySamples = 0;
  bool latencyChanged = false;        // the plug-in reported a new latency while rendering
  std::uint32_t finalLatencySamples = 0;
  double peakIn = 0.0;                // linear, all channels
  double peakOut = 0.0;
  std::size_t nonFiniteOutput = 0;   // output samples that are NaN or infinite
  bool gainReductionReported = false;
  double maxGainReductionDb = 0.0;    // positive: the deepest reduction the plug-in reported
  double reducingShare = 0.0;         // share of blocks with a reduction of more than 0.1 dB
  AudioFile output;
};

// Renders the request through the bundle block by block, as a host does.
bool Render(const RenderRequest& request, RenderReport& report, std::string& error);

// "Title: display text (id n)" for every parameter, as --list prints it.
bool ListParameters(const std::string& bundlePath, std::vector<std::string>& lines, std::string& error);

// The bundle to use when none is named: next to the tool, else the user's ~/.vst3.
std::string DefaultBundlePath(const std::string& toolPath);

// Peak level in dBFS with two decimals, "-inf" for silence.
std::string FormatDbfs(double linearPeak);

}  // namespace elvarossine::render
