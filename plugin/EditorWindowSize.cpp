#include "plugin/EditorWindowSize.h"

#include <cmath>

#include "plugin/ElvarossineConfig.h"

namespace elvarossine::plugin {
namespace {

int WidthForHeight(int height) { return static_cast<int>(std::lroundf(static_cast<float>(height) * kEditorAspect)); }

}  // namespace

bool ConstrainEditorSize(int& width, int& height, float screenScale) {
  int maxW = kEditorMaxWidth;
  int maxH = kEditorMaxHeight;
  if (screenScale > 1.f) {
    maxW = static_cast<int>(std::lroundf(screenScale * kEditorMaxWidth));
    maxH = static_cast<int>(std::lroundf(screenScale * kEditorMaxHeight));
  }
  const bool acceptable = width >= kEditorMinWidth && width <= maxW && height >= kEditorMinHeight && height <= maxH;
  if (width > maxW)
    width = maxW;
  else if (width < kEditorMinWidth)
    width = kEditorMinWidth;
  if (height > maxH)
    height = maxH;
  else if (height < kEditorMinHeight)
    height = kEditorMinHeight;
  const int clampedW = width;
  const int clampedH = height;
  if (static_cast<float>(width) / static_cast<float>(height) > kEditorAspect) {
    width = WidthForHeight(height);
  } else {
    height = static_cast<int>(std::lroundf(static_cast<float>(width) / kEditorAspect));
    // A height rounded down can leave the pair a little wider than the aspect, where the rule
    // would take the width from the height next time: take it now, so that the size given is one
    // the rule keeps (a width from its height is always kept).
    if (static_cast<float>(width) / static_cast<float>(height) > kEditorAspect)
      width = WidthForHeight(height);
  }
  return acceptable && width == clampedW && height == clampedH;
}

}  // namespace elvarossine::plugin
