/*
 * Turns a title and a value text into a parameter and a normalised value from 0 to 1, with the
 * plug-in's controller doing the conversions. A text that is a finite number from end to end is
 * checked against the range in plain units and settled there; anything else goes to the controller
 * as display text. Nothing is set on the controller here, that is left to the caller.
 */
#include "tools/render/ParameterResolver.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tools/host/Utf16.h"

namespace elvarossine::render {
namespace {

std::string Shortest(double value) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

}  // namespace

bool ResolveAssignment(Steinberg::Vst::IEditController* controller,
                       const std::vector<host::ParameterDescription>& parameters,
                       const ParameterAssignment& assignment, ResolvedAssignment& out, std::string& error) {
  const auto parameter = host::FindParameterByTitle(parameters, assignment.title);
  if (!parameter) {
    error = "no parameter is called \"" + assignment.title + "\" (--list shows them)";
    return false;
  }
  out.parameter = *parameter;

  double plain = 0.0;
  const char* begin = assignment.value.data();
  const char* end = begin + assignment.value.size();
  if (*begin == '+') ++begin;  // from_chars takes no plus sign
  const auto [ptr, ec] = std::from_chars(begin, end, plain);
  // from_chars also accepts "inf" and "nan", and stops early at a unit as in "3 dB"; such texts
  // fall through to the lookup by display text.
  if (ec == std::errc() && ptr == end && std::isfinite(plain)) {
    const double lo = controller->normalizedParamToPlain(parameter->id, 0.0);
    const double hi = controller->normalizedParamToPlain(parameter->id, 1.0);
    // Leaves room for rounding in the controller's conversion: a range of -24 to 0 allows 2.4e-8
    // beyond either end, and the clamp below still keeps the result within 0 to 1.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(hi - lo));
    if (plain < std::min(lo, hi) - tolerance || plain > std::max(lo, hi) + tolerance) {
      error = "\"" + parameter->title + "\" takes values from " + Shortest(std::min(lo, hi)) + " to " +
              Shortest(std::max(lo, hi)) + ", not " + assignment.value;
      return false;
    }
    out.normalized = std::clamp(controller->plainParamToNormalized(parameter->id, plain), 0.0, 1.0);
    return true;
  }

  Steinberg::Vst::String128 text{};
  host::Utf8ToUtf16(assignment.value, text, 128);
  double normalized = 0.0;
  if (controller->getParamValueByString(parameter->id, text, normalized) == Steinberg::kResultOk &&
      std::isfinite(normalized)) {
    out.normalized = std::clamp(normalized, 0.0, 1.0);
    return true;
  }
  error = "\"" + assignment.value + "\" is no value of \"" + parameter->title + "\"";
  return false;
}

}  // namespace elvarossine::render
