/*
 * Looks up which loaded library contains a given address and keeps its base address and folder
 * behind a mutex. RememberModuleOf must succeed before the two getters return anything but null
 * and an empty string.
 */
#include "framework/ModuleInfo.h"

#include <dlfcn.h>

namespace iplug {
namespace {

struct ModuleFacts {
  std::mutex mutex;
  void* handle = nullptr;
  std::string folder;
};

ModuleFacts& Facts() {
  static ModuleFacts facts;
  return facts;
}

} // namespace

bool RememberModuleOf(const void* symbolInModule) {
  Dl_info info{};
  if (symbolInModule == nullptr || dladdr(symbolInModule, &info) == 0 || info.dli_fname == nullptr)
    return false;
  std::string path = info.dli_fname;
  const auto slash = path.find_last_of('/');
  auto& facts = Facts();
  std::lock_guard lock(facts.mutex);
  // The load address, not a handle from dlopen.
  facts.handle = info.dli_fbase;
  // "/a/b/plug.so" gives "/a/b/"; a path without a slash gives an empty folder.
  facts.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return true;
}

void* GetModuleHandle() {
  auto& facts = Facts();
  std::lock_guard lock(facts.mutex);
  return facts.handle;
}

std::string GetModuleFolder() {
  auto& facts = Facts();
  std::lock_guard lock(facts.mutex);
  return facts.folder;
}

std::mutex& CreationLock() {
  static std::mutex lock;
  return lock;
}

} // namespace iplug
