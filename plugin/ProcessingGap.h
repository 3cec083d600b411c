#pragma once
// Whether the time since the last block counts as a pause that restarts the stages: only in
// real-time processing, only after a first block, and only when strictly longer than 200 ms.

#include "plugin/ElvarossineConfig.h"

#include <cstdint>

namespace elvarossine::plugin {

constexpr bool IsProcessingGap(int64_t lastBlockTimeNs, int64_t nowNs, bool renderingOffline) {
  return lastBlockTimeNs != 0 && !renderingOffline && nowNs - lastBlockTimeNs > kStageResetGapNs;
}

} // namespace elvarossine::plugin
