#pragma once

#include <optional>
#include <string>
#include <vector>

namespace elvarossine::render {

// One --set "Title=value" of the command line, not yet resolved against the plug-in.
struct ParameterAssignment {
  std::string title;
  std::string value;  // a number in the parameter's own units, or a display text such as "on"
};

struct RenderOptions {
  std::string bundlePath;      // empty: next to the tool, then ~/.vst3
  std::string inputPath;       // empty: the built-in example
  std::string outputPath;
  std::vector<ParameterAssignment> assignments;
  int blockSize = 512;
  double exampleSampleRate = 48000.0;
  double exampleSeconds = 6.0;
  bool realtime = false;       // process mode: offline unless asked
  bool singlePrecision = false;
  bool alignOutput = false;    // drop the latency from the start so the output lines up with the input
  bool listParameters = false;
  bool help = false;
};

// Parses argv (without the program name). Empty with a reason in error on a bad command line.
std::optional<RenderOptions> ParseRenderOptions(const std::vector<std::string>& args, std::string& error);
// Splits "Title=value" at its last '='; false when there is none or the title is empty.
bool ParseAssignment(const std::string& text, ParameterAssignment& out);
std::string RenderUsage();

}  // namespace elvarossine::render
