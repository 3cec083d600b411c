// The parts of the editor to redraw in one frame, as separate rectangles: two small changes far
// apart (the analyzer and a meter, say) redraw only themselves, not everything between them.
// Rectangles that overlap are merged; past a handful the whole union is drawn as one.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/graphics/IGraphicsTypes.h"

namespace iplug::igraphics {

class DirtyRegions {
 public:
  static constexpr size_t kMaxRegions = 8;

  // Adds a rectangle (an empty one adds nothing).
  void Add(IRECT r);
  void Clear() { mRects.clear(); }
  bool Empty() const { return mRects.empty(); }
  // Non-overlapping rectangles, in no particular order.
  const std::vector<IRECT>& Rects() const { return mRects; }

 private:
  std::vector<IRECT> mRects;
};

}  // namespace iplug::igraphics
