#pragma once
// What the plug-in keeps of REAPER's host extension: the interface (one reference) and the three
// track functions the idle work calls. Any function may be missing; callers test each. Main
// thread only.

#include "plugin/ReaperHostApplication.h"

#include "pluginterfaces/base/smartpointer.h"

namespace elvarossine::plugin {

struct ReaperHost {
  using GetSetMediaTrackInfoStringFunc = bool (*)(void* track, const char* key, char* buffer, bool set);
  using GetMediaTrackInfoValueFunc = double (*)(void* track, const char* key);
  using ColorFromNativeFunc = void (*)(int nativeColor, int* red, int* green, int* blue);

  Steinberg::IPtr<IReaperHostApplication> host;
  GetSetMediaTrackInfoStringFunc GetSetMediaTrackInfo_String = nullptr;
  GetMediaTrackInfoValueFunc GetMediaTrackInfo_Value = nullptr;
  ColorFromNativeFunc ColorFromNative = nullptr;
};

// REAPER's extension from the host context, with its functions looked up by name; empty when the
// context is null or does not offer it. The result holds the reference the query added.
ReaperHost TakeReaperHost(Steinberg::FUnknown* context);

} // namespace elvarossine::plugin
