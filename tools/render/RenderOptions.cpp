#include "tools/render/RenderOptions.h"

#include <charconv>

namespace elvarossine::render {
namespace {

// Succeeds only when the whole text is a number that fits T, so "512x", an empty text and an int
// overflow all fail. from_chars ignores the locale, and the decimal separator is therefore a point
// everywhere.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

constexpr int kMaxBlockSize = 1 << 16;

}  // namespace

bool ParseAssignment(const std::string& text, ParameterAssignment& out) {
  // Splitting at the last '=' lets a title contain one: "A=B=3" gives the title "A=B" and the
  // value "3". A value can't contain '=' for the same reason.
  const auto eq = text.rfind('=');
  if (eq == std::string::npos || eq == 0) return false;
  out.title = text.substr(0, eq);
  out.value = text.substr(eq + 1);
  // Blanks around the parts are a typing habit, never part of a title.
  auto trim = [](std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    const auto last = s.find_last_not_of(" \t");
    s = first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  };
  trim(out.title);
  trim(out.value);
  // Checked again after trimming, since " =3" passes the first test but leaves an empty title.
  return !out.title.empty() && !out.value.empty();
}

// A repeated option overrides the earlier one, except --set, whose assignments add up in the order
// given. --help doesn't end the walk, so a bad argument after it still makes the call fail.
std::optional<RenderOptions> ParseRenderOptions(const std::vector<std::string>& args, std::string& error) {
  RenderOptions o;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that starts with '-', which lets negative
    // numbers through. It moves i forward so that the loop doesn't read the value as an option; a
    // is bound before that and still names the option.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--bundle") {
      const auto* v = value("--bundle");
      if (!v) return std::nullopt;
      o.bundlePath = *v;
    } else if (a == "--in" || a == "-i") {
      const auto* v = value("--in");
      if (!v) return std::nullopt;
      o.inputPath = *v;
    } else if (a == "--out" || a == "-o") {
      const auto* v = value("--out");
      if (!v) return std::nullopt;
      o.outputPath = *v;
    } else if (a == "--set" || a == "-s") {
      const auto* v = value("--set");
      if (!v) return std::nullopt;
      ParameterAssignment p;
      if (!ParseAssignment(*v, p)) {
        error = "--set wants \"Parameter Title=value\", got \"" + *v + "\"";
        return std::nullopt;
      }
      o.assignments.push_back(p);
    } else if (a == "--block") {
      const auto* v = value("--block");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.blockSize) || o.blockSize < 1 || o.blockSize > kMaxBlockSize) {
        error = "--block wants a block size from 1 to " + std::to_string(kMaxBlockSize);
        return std::nullopt;
      }
    } else if (a == "--rate") {
      const auto* v = value("--rate");
      if (!v) return std::nullopt;
      // Written as a negated range because from_chars accepts "nan": each comparison with NaN is
      // false, so the negation rejects it. --seconds below relies on the same form.
      if (!ParseNumber(*v, o.exampleSampleRate) || !(o.exampleSampleRate >= 8000 && o.exampleSampleRate <= 384000)) {
        error = "--rate wants a sample rate from 8000 to 384000";
        return std::nullopt;
      }
    } else if (a == "--seconds") {
      const auto* v = value("--seconds");
      if (!v) return std::nullopt;
      if (!ParseNumber(*v, o.exampleSeconds) || !(o.exampleSeconds > 0 && o.exampleSeconds <= 600)) {
        error = "--seconds wants a length from above 0 to 600";
        return std::nullopt;
      }
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--float32") {
      o.singlePrecision = true;
    } else if (a == "--align") {
      o.alignOutput = true;
    } else if (a == "--list") {
      o.listParameters = true;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      // A lone "-" and an empty argument also end up here as paths.
      positional.push_back(a);
    }
  }
  // Positional paths: "OUTPUT" or "INPUT OUTPUT".
  if (positional.size() > 2) {
    error = "too many paths; give at most an input and an output file";
    return std::nullopt;
  }
  if (positional.size() == 2) {
    if (!o.inputPath.empty() || !o.outputPath.empty()) {
      error = "give the paths either as options or as arguments";
      return std::nullopt;
    }
    o.inputPath = positional[0];
    o.outputPath = positional[1];
  } else if (positional.size() == 1) {
    // A single path fills the gap: it is the input when --out was given and the output otherwise,
    // so "--in a.wav b.wav" writes to b.wav.
    if (!o.outputPath.empty()) {
      if (!o.inputPath.empty()) {
        error = "too many paths";
        return std::nullopt;
      }
      o.inputPath = positional[0];
    } else {
      o.outputPath = positional[0];
    }
  }
  if (o.outputPath.empty() && !o.listParameters && !o.help) {
    error = "no output file given";
    return std::nullopt;
  }
  return o;
}

// The defaults in this text are typed by hand and have to follow the initialisers in
// RenderOptions.
std::string RenderUsage() {
  return R"(Usage: elvarossine-render [options] [INPUT.wav] OUTPUT.wav

Loads the Elvarossine VST3 bundle as a host does, renders INPUT.wav (or, without one,
a built-in stereo example) through it block by block into OUTPUT.wav (32-bit float)
and reports latency, peaks and gain reduction.

Options:
  --bundle PATH        the .vst3 bundle or its .so (default: next to this tool, else ~/.vst3)
  --in PATH, --out PATH  the input and output files
  --set "Title=value"  set a parameter by its title; the value is in the parameter's own
                       units (e.g. --set "Limiter Ceiling=-1") or a text such as "on",
                       "2.5 kHz", "-6 dB" or "35 %"; a text that is no value is refused
  --block N            block size (default 512)
  --rate HZ            sample rate of the built-in example (default 48000)
  --seconds S          length of the built-in example (default 6)
  --realtime           process in real-time mode (default: offline)
  --float32            process in 32 bit (default: 64 bit)
  --align              remove the latency, so the output lines up with the input
  --list               list the parameters with their current values and exit
)";
}

}  // namespace elvarossine::render
