// The output meter's scale: its caption, range, scale marks and the ceiling marker hook.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quistleden::controls::limiter_panel {

struct MeterSpec {
  std::string label;
  float rangeDb = 30.f;  // the scale spans 0 dB (top) to -rangeDb (bottom)
  std::vector<int> marksDb;
  // An RMS bar and a range band are not shown by this editor; they stay off.
  bool showRms = false;
  std::function<float()> markerDb;
  std::function<std::optional<std::pair<float, float>>()> rangeBand;
};

}  // namespace quistleden::controls::limiter_panel
