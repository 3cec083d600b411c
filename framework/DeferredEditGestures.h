// Edit gestures that the editor opens on a press reach the host only once a value is sent
// inside them: a press that changes nothing (a click that opens a text entry, a right click, a
// press on a locked switch, the first click of a double click) leaves no empty begin/end pair,
// which hosts would record as an undo step and an automation touch. Main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace iplug {

class DeferredEditGestures {
 public:
  // The editor opens a gesture on the parameter (gestures on one parameter nest).
  void Begin(int paramIdx) {
    if (Open* g = Find(paramIdx))
      ++g->depth;
    else
      mOpen.push_back(Open{paramIdx, 1, false});
  }

  // A value is about to be sent: true when the host must be told of the gesture's beginning
  // first (once per gesture). False outside any gesture the editor opened.
  bool BeginBeforeValue(int paramIdx) {
    Open* g = Find(paramIdx);
    if (!g || g->toldHost)
      return false;
    g->toldHost = true;
    return true;
  }

  // The editor closes a gesture: true when the host must be told it ended, which is only when
  // its beginning was sent and this closes the outermost gesture.
  bool End(int paramIdx) {
    Open* g = Find(paramIdx);
    if (!g)
      return false;
    if (--g->depth > 0)
      return false;
    const bool told = g->toldHost;
    std::erase_if(mOpen, [paramIdx](const Open& o) { return o.paramIdx == paramIdx; });
    return told;
  }

 private:
  struct Open {
    int paramIdx;
    int depth;
    bool toldHost;
  };
  Open* Find(int paramIdx) {
    auto it = std::find_if(mOpen.begin(), mOpen.end(), [paramIdx](const Open& o) { return o.paramIdx == paramIdx; });
    return it == mOpen.end() ? nullptr : &*it;
  }

  std::vector<Open> mOpen;
};

}  // namespace iplug
