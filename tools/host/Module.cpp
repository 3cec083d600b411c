/*
 * Turns a path into a loaded library, looks up its entry points and, unless told otherwise, runs
 * ModuleEntry and takes the factory. Each failure fills the error text and returns null, and the
 * destructor undoes just the steps that were reached.
 */
#include "tools/host/Module.h"

#include <dlfcn.h>

#include <filesystem>

namespace elvarossine::host {

namespace {

template <class Fn>
Fn LookUp(void* handle, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(handle, name));
}

}  // namespace

std::string ResolveModulePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p(path);
  // "/p/Foo.vst3/" has an empty filename, so its parent "/p/Foo.vst3" is examined instead. As a
  // folder it resolves to "/p/Foo.vst3/Contents/x86_64-linux/Foo.so".
  if (p.filename().empty()) p = p.parent_path();  // trailing slash
  // With the error code overload, a path that cannot be queried counts as no folder instead of
  // throwing.
  if (p.extension() == ".vst3" && fs::is_directory(p, ec)) {
    return (p / "Contents" / "x86_64-linux" / (p.stem().string() + ".so")).string();
  }
  return path;
}

std::unique_ptr<Module> Module::Open(const std::string& path, std::string& error, Entry entry) {
  // Owned from the start, so every early return below runs the destructor on whatever has been set
  // up.
  std::unique_ptr<Module> module(new Module());
  module->mPath = ResolveModulePath(path);
  ::dlerror();
  module->mHandle = ::dlopen(module->mPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module->mHandle) {
    const char* why = ::dlerror();
    error = "cannot load " + module->mPath + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  auto& e = module->mEntries;
  e.getPluginFactory = LookUp<ModuleEntryPoints::GetPluginFactoryFn>(module->mHandle, "GetPluginFactory");
  e.initDll = LookUp<ModuleEntryPoints::InitDllFn>(module->mHandle, "InitDll");
  e.exitDll = LookUp<ModuleEntryPoints::ExitDllFn>(module->mHandle, "ExitDll");
  e.moduleEntry = LookUp<ModuleEntryPoints::ModuleEntryFn>(module->mHandle, "ModuleEntry");
  e.moduleExit = LookUp<ModuleEntryPoints::ModuleExitFn>(module->mHandle, "ModuleExit");
  if (!e.getPluginFactory) {
    error = module->mPath + " exports no GetPluginFactory";
    return nullptr;
  }
  if (entry == Entry::kNone) return module;
  if (!e.moduleEntry) {
    error = module->mPath + " exports no ModuleEntry";
    return nullptr;
  }
  if (!e.moduleEntry(module->mHandle)) {
    error = "ModuleEntry of " + module->mPath + " failed";
    return nullptr;
  }
  // Set only after ModuleEntry succeeds, which keeps ModuleExit from running without a matching
  // entry.
  module->mEntered = true;
  module->mFactory = Vst3Ptr<Steinberg::IPluginFactory>::Adopt(e.getPluginFactory());
  if (!module->mFactory) {
    error = "GetPluginFactory of " + module->mPath + " returned no factory";
    return nullptr;
  }
  return module;
}

Module::~Module() {
  // Releasing the factory runs code inside the library, so it must come before ModuleExit and
  // dlclose.
  mFactory.Reset();
  if (mEntered && mEntries.moduleExit) mEntries.moduleExit();
  if (mHandle) ::dlclose(mHandle);
}

Vst3Ptr<Steinberg::IPluginFactory> Module::GetFactory() const {
  return Vst3Ptr<Steinberg::IPluginFactory>::Adopt(mEntries.getPluginFactory ? mEntries.getPluginFactory() : nullptr);
}

void* Module::Symbol(const char* name) const { return mHandle ? ::dlsym(mHandle, name) : nullptr; }

}  // namespace elvarossine::host
