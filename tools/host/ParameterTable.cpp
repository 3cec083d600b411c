/*
 * Copies a controller's parameter list into plain descriptions with UTF-8 texts, which the lookups
 * then search without calling the plug-in again. Display texts are the exception: they are asked
 * from the controller for each value.
 */
#include "tools/host/ParameterTable.h"

#include <algorithm>
#include <cctype>

#include "tools/host/Utf16.h"

namespace elvarossine::host {

std::vector<ParameterDescription> ReadParameters(Steinberg::Vst::IEditController* controller) {
  std::vector<ParameterDescription> out;
  if (!controller) return out;
  const Steinberg::int32 count = controller->getParameterCount();
  for (Steinberg::int32 i = 0; i < count; ++i) {
    Steinberg::Vst::ParameterInfo info{};
    // Skipping means a vector position can differ from the controller's index: if index 2 fails,
    // out[2] describes index 3. Use p.index when calling back.
    if (controller->getParameterInfo(i, info) != Steinberg::kResultOk) continue;
    ParameterDescription p;
    p.index = i;
    p.id = info.id;
    p.title = Utf16ToUtf8(info.title, 128);
    p.shortTitle = Utf16ToUtf8(info.shortTitle, 128);
    p.units = Utf16ToUtf8(info.units, 128);
    p.stepCount = info.stepCount;
    p.defaultNormalized = info.defaultNormalizedValue;
    p.unitId = info.unitId;
    p.flags = info.flags;
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<ParameterDescription> FindParameterByTitle(const std::vector<ParameterDescription>& params,
                                                         const std::string& title) {
  // The exact pass runs over the whole list first, so searching "Gain" in "gain", "Gain" returns
  // the second entry.
  for (const auto& p : params)
    if (p.title == title) return p;
  auto sameIgnoringCase = [&](const std::string& other) {
    // The size check comes first because std::equal reads as many characters from title as other
    // has.
    return other.size() == title.size() &&
           std::equal(other.begin(), other.end(), title.begin(), [](char a, char b) {
             // tolower is undefined for negative values other than EOF, which plain char can yield
             // for UTF-8 bytes.
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (const auto& p : params)
    if (sameIgnoringCase(p.title)) return p;
  return std::nullopt;
}

std::optional<ParameterDescription> FindHostBypass(const std::vector<ParameterDescription>& params) {
  for (const auto& p : params)
    if (p.IsHostBypass()) return p;
  return std::nullopt;
}

std::optional<std::string> DisplayText(Steinberg::Vst::IEditController* controller, Steinberg::Vst::ParamID id,
                                       double normalized) {
  if (!controller) return std::nullopt;
  Steinberg::Vst::String128 text{};
  if (controller->getParamStringByValue(id, normalized, text) != Steinberg::kResultOk) return std::nullopt;
  return Utf16ToUtf8(text, 128);
}

}  // namespace elvarossine::host
