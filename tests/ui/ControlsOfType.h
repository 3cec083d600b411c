#pragma once
// The controls of an editor that are of one class, in the order the editor holds them.

#include <vector>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"

namespace elv_test {

template <class T>
std::vector<T*> ControlsOfType(iplug::igraphics::IGraphics& g) {
  std::vector<T*> out;
  g.ForAllControls([&](iplug::igraphics::IControl& c) {
    if (auto* t = dynamic_cast<T*>(&c))
      out.push_back(t);
  });
  return out;
}

// The first of them, or null.
template <class T>
T* FirstControlOfType(iplug::igraphics::IGraphics& g) {
  const std::vector<T*> all = ControlsOfType<T>(g);
  return all.empty() ? nullptr : all.front();
}

} // namespace elv_test
