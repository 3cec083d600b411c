#include "framework/graphics/DirtyRegions.h"

#include <algorithm>

namespace iplug::igraphics {

void DirtyRegions::Add(IRECT r) {
  if (r.Empty())
    return;
  // A merged rectangle can reach others that the first one did not: merge until none is left.
  for (auto it = mRects.begin(); it != mRects.end();) {
    if (it->Intersects(r)) {
      r = r.Union(*it);
      mRects.erase(it);
      it = mRects.begin();
    } else {
      ++it;
    }
  }
  mRects.push_back(r);
  if (mRects.size() > kMaxRegions) {
    IRECT all;
    for (const IRECT& x : mRects)
      all = all.Union(x);
    mRects.assign(1, all);
  }
}

}  // namespace iplug::igraphics
