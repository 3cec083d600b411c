// The editor window's size rule: within 660 x 471 and the largest size (1760 x
// 1256, times the screen scale when that is above 1), always at the aspect 880:628.
#pragma once

#include "plugin/ElvarossineConfig.h"

namespace elvarossine::plugin {

inline constexpr float kEditorAspect = static_cast<float>(kEditorBaseWidth) / static_cast<float>(kEditorBaseHeight);
// Host resizes that move the draw scale by less are ignored.
inline constexpr float kScaleChangeThreshold = 0.001f;

// Adjusts the proposed size in place; true only when it was acceptable unchanged.
bool ConstrainEditorSize(int& width, int& height, float screenScale);

}  // namespace elvarossine::plugin
