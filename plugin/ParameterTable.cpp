#include "plugin/ParameterTable.h"

#include "dsp/LimiterSettings.h"
#include "dsp/SmootherSettings.h"
#include "plugin/DisplayFunctions.h"
#include "plugin/ElvarossineConfig.h"

namespace elvarossine::plugin {

using iplug::IParam;

namespace {

// Node n (0-based) and which of its values a node parameter holds; -1 for other parameters.
struct NodeSlot {
  int node = -1;
  const char* suffix = "";
};

// Four values per node lie interleaved from kNode1Freq on, while the depths form a run of their
// own, so the two ranges need different arithmetic.
NodeSlot NodeSlotOf(int paramIdx) {
  if (paramIdx >= kNode1Freq && paramIdx <= kNode6On) {
    // The suffixes have to stand in the order of the indexes within a node; the leading space
    // separates them from the node number.
    static constexpr const char* kSuffixes[kParamsPerNode] = {" Freq", " Threshold", " Q", " On"};
    const int offset = paramIdx - kNode1Freq;
    // Offset 10 gives node 10 / 4 = 2 and suffix 10 % 4 = 2, which ParameterName turns into "Node
    // 3 Q".
    return {offset / kParamsPerNode, kSuffixes[offset % kParamsPerNode]};
  }
  if (paramIdx >= kNode1Depth && paramIdx <= kNode6Depth)
    return {paramIdx - kNode1Depth, " Depth"};
  return {};
}

} // namespace

std::string ParameterName(int paramIdx) {
  switch (paramIdx) {
  case kBypass: return "Bypass";
  case kSmootherActive: return "Smoother Active";
  case kSmootherDepth: return "Smoother Depth";
  case kSmootherDetail: return "Smoother Detail";
  case kSmootherAttack: return "Smoother Attack";
  case kSmootherRelease: return "Smoother Release";
  case kWidthActive: return "Width Active";
  case kWidth: return "Width";
  case kWidthMode: return "Width Mode";
  case kLimiterActive: return "Limiter Active";
  case kLimiterThreshold: return "Limiter Threshold";
  case kLimiterCeiling: return "Limiter Ceiling";
  case kLimiterTruePeak: return "Limiter True Peak";
  case kLimiterHiQuality: return "Limiter Hi-Quality";
  case kLimiterLink: return "Limiter Link";
  default: break;
  }
  const NodeSlot slot = NodeSlotOf(paramIdx);
  if (slot.node < 0)
    return std::string();
  return "Node " + std::to_string(slot.node + 1) + slot.suffix;
}

void DeclareParameter(iplug::IPluginBase& plugin, int paramIdx) {
  IParam* param = plugin.GetParam(paramIdx);
  if (param == nullptr)
    return;
  // The smoother's defaults are those of its default settings record, widened from single
  // precision; percentages are scaled in double precision.
  static const dsp::SmootherSettings kDefaults;
  const std::string name = ParameterName(paramIdx);
  const char* n = name.c_str();
  const IParam::ShapeLinear linear;
  const IParam::ShapeExp exponential;

  switch (paramIdx) {
  case kBypass: param->InitBool(n, false); return;
  case kSmootherActive: param->InitBool(n, true); return;
  case kSmootherDepth:
    param->InitDouble(n, static_cast<double>(kDefaults.depth) * 100.0, 0.0, 100.0, 0.1, "", IParam::kFlagsNone, "",
                      linear, IParam::kUnitPercentage, DisplayPercent);
    return;
  case kSmootherDetail:
    param->InitDouble(n, static_cast<double>(kDefaults.detail) * 100.0, 0.0, 100.0, 0.1, "", IParam::kFlagsNone, "",
                      linear, IParam::kUnitPercentage, DisplayPercent);
    return;
  case kSmootherAttack:
    param->InitDouble(n, static_cast<double>(kDefaults.attackMs), 0.5, 50.0, 0.01, "", IParam::kFlagsNone, "",
                      exponential, IParam::kUnitMilliseconds, DisplayMilliseconds);
    return;
  case kSmootherRelease:
    param->InitDouble(n, static_cast<double>(kDefaults.releaseMs), 10.0, 500.0, 0.1, "", IParam::kFlagsNone, "",
                      exponential, IParam::kUnitMilliseconds, DisplayMilliseconds);
    return;
  case kWidthActive: param->InitBool(n, true); return;
  case kWidth:
    param->InitDouble(n, 0.0, -100.0, 100.0, 1.0, "", IParam::kFlagsNone, "", linear, IParam::kUnitCustom,
                      DisplaySignedInteger);
    return;
  case kWidthMode: param->InitEnum(n, 0, {"AUTO", "STEREO", "MONO"}); return;
  case kLimiterActive: param->InitBool(n, true); return;
  case kLimiterThreshold:
    param->InitDouble(n, 0.0, -30.0, 0.0, 0.1, "", IParam::kFlagsNone, "", linear, IParam::kUnitDB, DisplayDb);
    return;
  case kLimiterCeiling:
    param->InitDouble(n, elvarossine::dsp::kLimiterDefaultCeilingDb, -30.0, 0.0, 0.1, "", IParam::kFlagsNone, "", linear,
                      IParam::kUnitDB, DisplayDb);
    return;
  case kLimiterTruePeak: param->InitBool(n, false); return;
  case kLimiterHiQuality: param->InitBool(n, false); return;
  case kLimiterLink: param->InitBool(n, false); return;
  default: break;
  }

  const NodeSlot slot = NodeSlotOf(paramIdx);
  if (slot.node < 0)
    return;
  const dsp::SmootherNode& node = kDefaults.nodes[slot.node];
  if (paramIdx == NodeFreqParam(slot.node)) {
    param->InitDouble(n, static_cast<double>(node.freqHz), 20.0, 20000.0, 0.1, "", IParam::kFlagsNone, "",
                      exponential, IParam::kUnitFrequency, DisplayFrequency);
  } else if (paramIdx == NodeThresholdParam(slot.node)) {
    param->InitDouble(n, static_cast<double>(node.thresholdDb), 0.0, 12.0, 0.1, "", IParam::kFlagsNone, "", linear,
                      IParam::kUnitDB, DisplaySignedDb);
  } else if (paramIdx == NodeQParam(slot.node)) {
    param->InitDouble(n, static_cast<double>(node.q), 0.3, 8.0, 0.01, "", IParam::kFlagsNone, "", exponential,
                      IParam::kUnitCustom);
  } else if (paramIdx == NodeOnParam(slot.node)) {
    param->InitBool(n, node.on);
  } else if (paramIdx == NodeDepthParam(slot.node)) {
    param->InitDouble(n, static_cast<double>(node.depth) * 100.0, 0.0, 100.0, 0.1, "", IParam::kFlagsNone, "",
                      linear, IParam::kUnitPercentage, DisplayPercent);
  }
}

void DeclareSmootherParameters(iplug::IPluginBase& plugin) {
  for (int i = kBypass; i <= kSmootherRelease; ++i)
    DeclareParameter(plugin, i);
  // A node's depth is declared along with its other values although its index lies in the separate
  // depth run; the index alone picks the framework object.
  for (int node = 0; node < kNumNodes; ++node) {
    DeclareParameter(plugin, NodeFreqParam(node));
    DeclareParameter(plugin, NodeThresholdParam(node));
    DeclareParameter(plugin, NodeQParam(node));
    DeclareParameter(plugin, NodeOnParam(node));
    DeclareParameter(plugin, NodeDepthParam(node));
  }
}

void DeclareWidthParameters(iplug::IPluginBase& plugin) {
  for (int i = kWidthActive; i <= kWidthMode; ++i)
    DeclareParameter(plugin, i);
}

void DeclareLimiterParameters(iplug::IPluginBase& plugin) {
  // Both ends are included, so a parameter added between them is visited too and needs a case in
  // both switches to get its name and range.
  for (int i = kLimiterActive; i <= kLimiterLink; ++i)
    DeclareParameter(plugin, i);
}

} // namespace elvarossine::plugin
