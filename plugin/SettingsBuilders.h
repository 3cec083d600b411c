#pragma once
// The processors' settings records built from the current parameter values (any thread that
// may read parameters; the audio thread once per block, OnReset on set-up).

#include "dsp/LimiterSettings.h"
#include "dsp/SmootherSettings.h"
#include "dsp/WidthSettings.h"
#include "framework/IPluginBase.h"

namespace elvarossine::plugin {

dsp::SmootherSettings BuildSmootherSettings(const iplug::IPluginBase& plugin);
dsp::WidthSettings BuildWidthSettings(const iplug::IPluginBase& plugin);
dsp::LimiterSettings BuildLimiterSettings(const iplug::IPluginBase& plugin);

} // namespace elvarossine::plugin
