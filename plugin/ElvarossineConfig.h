#pragma once
// The plug-in's fixed facts: parameter indices, identifiers, channel configurations, sizes.
// Everything that needs a parameter index or one of these numbers includes this header.

#include "dsp/SmootherSettings.h"
#include "framework/IPlugConfig.h"
#include "plugin/ElvarossineVersion.h"
#include "ui/Themes.h"

#include <cstdint>

enum EParams {
  kBypass = 0,
  kSmootherActive,
  kSmootherDepth,
  kSmootherDetail,
  kSmootherAttack,
  kSmootherRelease,
  kNode1Freq, kNode1Threshold, kNode1Q, kNode1On,
  kNode2Freq, kNode2Threshold, kNode2Q, kNode2On,
  kNode3Freq, kNode3Threshold, kNode3Q, kNode3On,
  kNode4Freq, kNode4Threshold, kNode4Q, kNode4On,
  kNode5Freq, kNode5Threshold, kNode5Q, kNode5On,
  kNode6Freq, kNode6Threshold, kNode6Q, kNode6On,
  kNode1Depth, kNode2Depth, kNode3Depth, kNode4Depth, kNode5Depth, kNode6Depth,
  kWidthActive,
  kWidth,
  kWidthMode,
  kLimiterActive,
  kLimiterThreshold,
  kLimiterCeiling,
  kLimiterTruePeak,
  kLimiterHiQuality,
  kLimiterLink,
  kNumParams
};

namespace elvarossine::plugin {

inline constexpr int kNumNodes = static_cast<int>(elvarossine::dsp::kSmootherNodeCount);
inline constexpr int kParamsPerNode = 4; // Freq, Threshold, Q, On

constexpr int NodeFreqParam(int node) { return kNode1Freq + kParamsPerNode * node; }
constexpr int NodeThresholdParam(int node) { return kNode1Threshold + kParamsPerNode * node; }
constexpr int NodeQParam(int node) { return kNode1Q + kParamsPerNode * node; }
constexpr int NodeOnParam(int node) { return kNode1On + kParamsPerNode * node; }
constexpr int NodeDepthParam(int node) { return kNode1Depth + node; }

inline constexpr const char* kPluginName = "Elvarossine";
inline constexpr const char* kMfrName = "Quistleden";
inline constexpr const char* kChannelIO = "1-1 1-2 2-2";
inline constexpr int32_t kUniqueId = iplug::FourCC("QsCv");
inline constexpr int32_t kMfrId = iplug::FourCC("Qstl");
// The framework's two leading words of a single-component plug-in's class identifier.
inline constexpr uint32_t kClassIdWord1 = 0xF2AEE70D;
inline constexpr uint32_t kClassIdWord2 = 0x00DE4F4E;

// The editor's base size: the layout's units at scale 1.
inline constexpr int kEditorBaseWidth = 880;
inline constexpr int kEditorBaseHeight = 628;
inline constexpr int kEditorMinWidth = 660;
inline constexpr int kEditorMinHeight = 471;
inline constexpr int kEditorMaxWidth = 1760;
inline constexpr int kEditorMaxHeight = 1256;

// Chunk length of the processing chain, and so the size of the dry scratch.
inline constexpr int kProcessChunk = 256;
inline constexpr int kMaxChannels = 2;
// A pause between blocks longer than this resets the stages (real-time processing only).
inline constexpr long long kStageResetGapNs = 200'000'000;


// Theme index of "DAW color", from the theme table.
using elvarossine::ui::kThemeDawColor;

// The framework configuration record of the plug-in.
iplug::Config MakeConfig();

} // namespace elvarossine::plugin
