// One key press as the editor layer sees it, from X11 or from the host's onKeyDown.
#pragma once

#include <string>

namespace iplug::igraphics {

enum EVirtualKey {
  kVK_NONE = 0,
  kVK_BACK,
  kVK_TAB,
  kVK_RETURN,
  kVK_ESCAPE,
  kVK_SPACE,
  kVK_PRIOR,
  kVK_NEXT,
  kVK_END,
  kVK_HOME,
  kVK_LEFT,
  kVK_UP,
  kVK_RIGHT,
  kVK_DOWN,
  kVK_DELETE,
};

struct IKeyPress {
  std::string utf8;  // the typed text, empty for a pure control key
  int vk = kVK_NONE;
  bool S = false;
  bool C = false;
  bool A = false;
};

}  // namespace iplug::igraphics
