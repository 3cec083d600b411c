// The module's exported entry points: the plug-in factory and the counted module
// initialisation, as Linux hosts call them (ModuleEntry/ModuleExit) and as the rest of the
// world knows them (InitDll/ExitDll). Only these symbols leave the module.

#include "framework/ModuleInfo.h"
#include "framework/Vst3Factory.h"

#include <mutex>

namespace iplug {
// The plug-in module supplies its factory's contents.
Vst3FactoryDefinition MakeFactoryDefinition();
} // namespace iplug

#define IPLUG_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex gModuleMutex;
int gModuleCounter = 0;

bool InitModule() { return true; }
bool DeinitModule() { return true; }

// The library load: remember where the module lives, for its resources.
__attribute__((constructor)) void OnLibraryLoad() { iplug::RememberModuleOf(reinterpret_cast<const void*>(&OnLibraryLoad)); }

} // namespace

IPLUG_EXPORT bool InitDll() {
  std::lock_guard lock(gModuleMutex);
  if (++gModuleCounter == 1)
    return InitModule();
  return true;
}

IPLUG_EXPORT bool ExitDll() {
  std::lock_guard lock(gModuleMutex);
  if (gModuleCounter <= 0)
    return false; // more exits than inits: keep the counter at 0 so a later init still runs
  if (--gModuleCounter == 0)
    return DeinitModule();
  return true;
}

IPLUG_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) { return InitDll(); }

IPLUG_EXPORT bool ModuleExit() { return ExitDll(); }

IPLUG_EXPORT Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
  return iplug::GetOrMakeFactory(&iplug::MakeFactoryDefinition);
}
