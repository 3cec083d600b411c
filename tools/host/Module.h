#pragma once

#include <memory>
#include <string>

#include "pluginterfaces/base/ipluginbase.h"
#include "tools/host/Vst3Ptr.h"

namespace elvarossine::host {

// The exported functions of a VST3 module; any of them may be missing.
struct ModuleEntryPoints {
  using GetPluginFactoryFn = Steinberg::IPluginFactory* (*)();
  using InitDllFn = bool (*)();
  using ExitDllFn = bool (*)();
  using ModuleEntryFn = bool (*)(void*);
  using ModuleExitFn = bool (*)();

  GetPluginFactoryFn getPluginFactory = nullptr;
  InitDllFn initDll = nullptr;
  ExitDllFn exitDll = nullptr;
  ModuleEntryFn moduleEntry = nullptr;
  ModuleExitFn moduleExit = nullptr;
};

// A loaded VST3 module: dlopen, the Linux entry call, the factory; the reverse on destruction
// (factory released, ModuleExit, dlclose). Objects created from the factory must be gone first.
class Module {
 public:
  enum class Entry {
    kLinux,  // ModuleEntry on load, ModuleExit before unload, as Linux hosts do
    kNone,   // no entry call at all; the caller drives InitDll/ExitDll or ModuleEntry itself
  };

  // path: the .so itself or a .vst3 bundle folder. Empty with a reason in error on failure.
  static std::unique_ptr<Module> Open(const std::string& path, std::string& error, Entry entry = Entry::kLinux);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The factory taken at load; null with Entry::kNone.
  Steinberg::IPluginFactory* Factory() const { return mFactory.Get(); }
  // Calls GetPluginFactory once more; the result holds the reference that call added.
  Vst3Ptr<Steinberg::IPluginFactory> GetFactory() const;
  const ModuleEntryPoints& EntryPoints() const { return mEntries; }
  void* Handle() const { return mHandle; }
  const std::string& LibraryPath() const { return mPath; }
  // Looks up any dynamic symbol of the module (null when it is not exported).
  void* Symbol(const char* name) const;

 private:
  Module() = default;

  void* mHandle = nullptr;
  std::string mPath;
  ModuleEntryPoints mEntries;
  bool mEntered = false;
  Vst3Ptr<Steinberg::IPluginFactory> mFactory;
};

// The shared library inside a bundle: <bundle>/Contents/x86_64-linux/<bundle name>.so.
// A path that is not a bundle folder is returned unchanged.
std::string ResolveModulePath(const std::string& path);

}  // namespace elvarossine::host
