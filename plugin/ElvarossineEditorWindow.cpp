// The editor window's size rule as the plug-in applies it. Main thread only.
#include "plugin/EditorWindowSize.h"
#include "plugin/Elvarossine.h"

using namespace elvarossine::plugin;

bool Elvarossine::ConstrainEditorResize(int& width, int& height) const {
  return ConstrainEditorSize(width, height, mScreenScale);
}
