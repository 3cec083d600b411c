// The WIDTH panel's status text from what the audio thread last published. Main thread; the two
// published words are read whole without a lock.
#include "plugin/Elvarossine.h"
#include "ui/panels/WidthStatusText.h"

std::pair<std::string, std::string> Elvarossine::GetWidthStatusText() const {
  return width_panel::WidthStatusText(mConnectedOutputs.load(std::memory_order_relaxed),
                                      mDecidedWidthMode.load(std::memory_order_relaxed), GetParam(kWidthMode)->Value());
}
