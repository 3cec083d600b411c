/*
 * Runs audio through the hosted plug-in offline or in real-time mode and gathers what the report
 * needs. Render loads the bundle, agrees on the bus arrangement, applies the parameters, sets up
 * and starts processing, then feeds the input block by block and collects output, gain reduction
 * and latency. ListParameters shares the loading step but never starts processing. In both, the
 * loaded plug-in lives only as long as the call, and a failure at any step returns false with a
 * reason in error.
 */
#include "tools/render/Renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tools/host/AudioBuffers.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/ParameterChanges.h"
#include "tools/render/ParameterResolver.h"

namespace elvarossine::render {

namespace Vst = Steinberg::Vst;
using host::HostedPlugin;

namespace {

constexpr double kReducingThresholdDb = 0.1;

// NaN samples don't count, because std::max keeps the old peak when the comparison is false; an
// infinite sample does make the peak infinite. Render counts non-finite output separately for that
// reason.
double Peak(const std::vector<std::vector<double>>& channels) {
  double peak = 0.0;
  for (const auto& c : channels)
    for (double x : c) peak = std::max(peak, std::abs(x));
  return peak;
}

std::string CurrentText(Vst::IEditController* controller, const host::ParameterDescription& p) {
  const auto text = host::DisplayText(controller, p.id, controller->getParamNormalized(p.id));
  // "?" stands in when the controller gives no display text, so a line is still printed.
  return text ? *text : std::string("?");
}

std::unique_ptr<HostedPlugin> LoadForRender(const std::string& bundlePath, std::string& error) {
  host::HostContext::Options options;
  options.name = "elvarossine-render";
  return HostedPlugin::Load(bundlePath, options, error);
}

}  // namespace

std::string FormatDbfs(double linearPeak) {
  // The negated test also catches NaN. A peak of 0.5 gives 20 * log10(0.5) = -6.0206, printed as
  // "-6.02 dBFS".
  if (!(linearPeak > 0.0)) return "-inf dBFS";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, 20.0 * std::log10(linearPeak),
                                    std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr) + " dBFS";
}

std::string DefaultBundlePath(const std::string& toolPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path beside = fs::path(toolPath).parent_path() / "Elvarossine.vst3";
  // The error_code overload keeps a missing or unreadable directory from throwing; it simply
  // counts as not found.
  if (!toolPath.empty() && fs::is_directory(beside, ec)) return beside.string();
  // This path is returned without a check that it exists, so a missing bundle shows up as a load
  // error later.
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".vst3" / "Elvarossine.vst3").string();
  return "Elvarossine.vst3";
}

// Appends to lines without clearing it, with the parameter's index at the start of each line.
bool ListParameters(const std::string& bundlePath, std::vector<std::string>& lines, std::string& error) {
  auto hosted = LoadForRender(bundlePath, error);
  if (!hosted) return false;
  auto* controller = hosted->Instance().Controller();
  for (const auto& p : hosted->Instance().Parameters()) {
    std::string line = std::to_string(p.index) + "  " + p.title + ": " + CurrentText(controller, p);
    if (p.IsHostBypass()) line += "  (the host's bypass)";
    lines.push_back(line);
  }
  return true;
}

// The report is filled in as the steps succeed, so after a failure it holds only what was known by
// then.
bool Render(const RenderRequest& request, RenderReport& report, std::string& error) {
  const int channels = static_cast<int>(request.input.channels.size());
  if (channels < 1 || channels > 2) {
    error = "only mono and stereo input is supported, not " + std::to_string(channels) + " channels";
    return false;
  }
  const double sampleRate = request.input.sampleRate;
  const int block = request.blockSize;
  auto hosted = LoadForRender(request.bundlePath, error);
  if (!hosted) return false;
  auto& instance = hosted->Instance();
  auto* controller = instance.Controller();
  report.libraryPath = hosted->GetModule().LibraryPath();
  report.pluginName = hosted->EffectClass().name;
  report.vendor = hosted->EffectClass().vendor.empty() ? hosted->Factory().vendor : hosted->EffectClass().vendor;
  report.version = hosted->EffectClass().version;

  // Input and output get the same arrangement; mono to stereo is not asked for.
  const Vst::SpeakerArrangement arrangement = channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
  if (instance.SetBusArrangements(arrangement, arrangement) != Steinberg::kResultOk) {
    error = "the plug-in refuses " + std::to_string(channels) + "-" + std::to_string(channels) + " channels";
    return false;
  }

  // Parameters go to the controller first, so that the set-up already sees them, and again as
  // changes of the first block, as a host hands automation to the processor.
  const auto parameters = instance.Parameters();
  std::vector<ResolvedAssignment> resolved;
  for (const auto& a : request.assignments) {
    ResolvedAssignment r;
    if (!ResolveAssignment(controller, parameters, a, r, error)) return false;
    // Set at once, in command-line order, so the last of several assignments to one parameter
    // wins.
    controller->setParamNormalized(r.parameter.id, r.normalized);
    resolved.push_back(r);
  }

  const Steinberg::int32 sampleSize = request.singlePrecision ? Vst::kSample32 : Vst::kSample64;
  if (instance.Processor()->canProcessSampleSize(sampleSize) != Steinberg::kResultOk) {
    error = std::string("the plug-in cannot process in ") + (request.singlePrecision ? "32" : "64") + " bit";
    return false;
  }
  const Steinberg::int32 mode = request.realtime ? Vst::kRealtime : Vst::kOffline;
  if (instance.SetupProcessing(sampleRate, block, sampleSize, mode) != Steinberg::kResultOk) {
    error = "the plug-in refuses the processing set-up";
    return false;
  }
  if (instance.Start() != Steinberg::kResultOk) {
    error = "the plug-in refuses to start processing";
    return false;
  }
  // Read back from the controller after all assignments are in, so the report shows the plug-in's
  // own wording rather than the text typed.
  for (const auto& r : resolved) report.settings.push_back(r.parameter.title + " = " + CurrentText(controller, r.parameter));

  report.latencySamples = instance.Processor()->getLatencySamples();
  // An optional interface: without it the render goes on and the reduction figures stay at 0.
  auto gainReduction = instance.Query<Presonus::IGainReductionInfo>();
  report.gainReductionReported = static_cast<bool>(gainReduction);

  const std::size_t inputFrames = request.input.channels[0].size();
  const std::size_t skip = request.alignOutput ? report.latencySamples : 0;
  // Aligning runs extra silence through the plug-in to flush out its delayed tail. With 1000 input
  // frames, a latency of 64 and a block of 512, the blocks are 512, 512 and 40 frames; dropping
  // the first 64 output frames leaves 1000 again.
  const std::size_t totalFrames = inputFrames + skip;
  report.output.sampleRate = sampleRate;
  report.output.channels.assign(static_cast<std::size_t>(channels), std::vector<double>());
  for (auto& c : report.output.channels) c.reserve(inputFrames);

  host::AudioBuffers buffers(channels, channels, block, sampleSize);
  host::Transport transport(sampleRate);
  auto changes = host::ParameterChanges::Create();
  for (const auto& r : resolved) changes->Add(r.parameter.id, r.normalized);

  std::vector<double> scratch(static_cast<std::size_t>(block));
  std::size_t blocks = 0, reducingBlocks = 0;
  double idleMs = 0.0;
  for (std::size_t start = 0; start < totalFrames; start += static_cast<std::size_t>(block)) {
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), totalFrames - start));
    for (int c = 0; c < channels; ++c) {
      const auto& in = request.input.channels[static_cast<std::size_t>(c)];
      for (int i = 0; i < n; ++i) {
        const std::size_t at = start + static_cast<std::size_t>(i);
        scratch[static_cast<std::size_t>(i)] = at < inputFrames ? in[at] : 0.0;
      }
      // scratch is refilled for the next channel, so SetInput must be done with the samples when
      // it returns.
      buffers.SetInput(c, scratch.data(), n);
    }
    auto& data = buffers.Data(n, mode, changes.Get(), nullptr, transport.Context());
    if (instance.Process(data) != Steinberg::kResultOk) {
      error = "the plug-in failed to process the block at sample " + std::to_string(start);
      return false;
    }
    // The assignments go out with the first block only; without this they would be sent again with
    // every block.
    changes->Clear();
    transport.Advance(n);
    for (int c = 0; c < channels; ++c) {
      buffers.GetOutput(c, scratch.data(), n);
      auto& out = report.output.channels[static_cast<std::size_t>(c)];
      for (int i = 0; i < n; ++i) {
        const std::size_t at = start + static_cast<std::size_t>(i);
        // Uses the latency read before the loop, even if the plug-in reports a new one while
        // rendering.
        if (at >= skip) out.push_back(scratch[static_cast<std::size_t>(i)]);
      }
    }
    if (gainReduction) {
      // The interface reports a reduction as negative dB, so -3 becomes 3. Values that aren't
      // finite are left out of both figures.
      const double reduction = -gainReduction->getGainReductionValueInDb();
      if (std::isfinite(reduction)) {
        report.maxGainReductionDb = std::max(report.maxGainReductionDb, reduction);
        if (reduction > kReducingThresholdDb) ++reducingBlocks;
      }
    }
    ++blocks;
    // The host's main thread goes on while audio runs: let the plug-in's idle timers fire.
    idleMs += 1000.0 * n / sampleRate;
    // Only whole milliseconds can be advanced, so the rest is carried over and the clock doesn't
    // fall behind: 512 frames at 48000 Hz last 10.667 ms, which advances 10 ms first and 11 ms for
    // the second block.
    const auto wholeMs = static_cast<std::uint64_t>(idleMs);
    hosted->Host().AdvanceMs(wholeMs);
    idleMs -= static_cast<double>(wholeMs);
  }
  // An empty input without latency to flush runs no block at all, hence the guard against dividing
  // by zero.
  report.reducingShare = blocks ? static_cast<double>(reducingBlocks) / static_cast<double>(blocks) : 0.0;
  report.latencyChanged = (instance.Handler().RestartFlags() & Vst::kLatencyChanged) != 0;
  report.finalLatencySamples = instance.Processor()->getLatencySamples();
  instance.Stop();

  report.peakIn = Peak(request.input.channels);
  report.peakOut = Peak(report.output.channels);
  for (const auto& c : report.output.channels)
    report.nonFiniteOutput += static_cast<std::size_t>(std::count_if(c.begin(), c.end(), [](double x) { return !std::isfinite(x); }));
  return true;
}

}  // namespace elvarossine::render
