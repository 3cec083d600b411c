#pragma once
// REAPER's VST3 host extension, offered on the host context passed to initialize. Only its first
// two methods are declared: they are the only ones used, and the interface's layout begins with
// them. Main thread only.

#include "pluginterfaces/base/funknown.h"

class IReaperHostApplication : public Steinberg::FUnknown {
public:
  // One of REAPER's API functions by name; null when REAPER has no function of that name.
  virtual void* PLUGIN_API getReaperApi(Steinberg::FIDString funcName) = 0;
  // An object that holds the plug-in; 1 asks for its track (null when there is none).
  virtual void* PLUGIN_API getReaperParent(Steinberg::uint32 what) = 0;

  static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IReaperHostApplication, 0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C)

// getReaperParent's argument for the track that holds the plug-in.
inline constexpr Steinberg::uint32 kReaperParentTrack = 1;
