#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace elvarossine::host {

// A parameter as getParameterInfo describes it, with its texts in UTF-8.
struct ParameterDescription {
  Steinberg::int32 index = 0;
  Steinberg::Vst::ParamID id = 0;
  std::string title;
  std::string shortTitle;
  std::string units;
  Steinberg::int32 stepCount = 0;
  double defaultNormalized = 0.0;
  Steinberg::Vst::UnitID unitId = 0;
  Steinberg::int32 flags = 0;

  bool IsHostBypass() const { return (flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0; }
};

// Every parameter the controller lists, in index order; an index whose information cannot be read is skipped.
std::vector<ParameterDescription> ReadParameters(Steinberg::Vst::IEditController* controller);

// The first parameter whose title equals title exactly, else the first whose title matches ignoring
// ASCII case; empty when none does.
std::optional<ParameterDescription> FindParameterByTitle(const std::vector<ParameterDescription>& params,
                                                         const std::string& title);
// The parameter flagged as the host's bypass.
std::optional<ParameterDescription> FindHostBypass(const std::vector<ParameterDescription>& params);

// The controller's display text of a normalised value; empty optional when the controller refuses.
std::optional<std::string> DisplayText(Steinberg::Vst::IEditController* controller, Steinberg::Vst::ParamID id,
                                       double normalized);

}  // namespace elvarossine::host
