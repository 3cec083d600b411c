#pragma once

#include <string>
#include <vector>

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tools/host/ParameterTable.h"
#include "tools/render/RenderOptions.h"

namespace elvarossine::render {

// A command-line assignment matched against the plug-in's parameters.
struct ResolvedAssignment {
  host::ParameterDescription parameter;
  double normalized = 0.0;
};

// Finds the parameter by title and turns the value into a normalised one: a number through the
// controller's plainParamToNormalized (it must lie within the parameter's range), any other text
// through getParamValueByString. False with a reason in error otherwise.
bool ResolveAssignment(Steinberg::Vst::IEditController* controller,
                       const std::vector<host::ParameterDescription>& parameters,
                       const ParameterAssignment& assignment, ResolvedAssignment& out, std::string& error);

}  // namespace elvarossine::render
