#pragma once
// Declarations of the plug-in's 45 parameters: names, ranges, steps, shapes, units, defaults and
// display texts. Main thread, during construction.

#include "framework/IPluginBase.h"

#include <string>

namespace elvarossine::plugin {

// Name of a parameter as the host shows it ("Node 3 Q").
std::string ParameterName(int paramIdx);

// Declares parameter paramIdx on its framework object.
void DeclareParameter(iplug::IPluginBase& plugin, int paramIdx);

// Declares the smoother's parameters 0 to 35, in the order Bypass, Smoother Active, Depth,
// Detail, Attack, Release, then node by node its Freq, Threshold, Q, On and Depth.
void DeclareSmootherParameters(iplug::IPluginBase& plugin);
// Declares parameters 36 to 38.
void DeclareWidthParameters(iplug::IPluginBase& plugin);
// Declares parameters 39 to 44.
void DeclareLimiterParameters(iplug::IPluginBase& plugin);

} // namespace elvarossine::plugin
