#pragma once
// Module-wide facts the framework keeps: the loaded module's handle and folder (for resources),
// and the process-wide lock under which plug-in instances are created.

#include <mutex>
#include <string>

namespace iplug {

// Remembers the module that holds `symbolInModule` (its base address as handle, its folder as
// the path cut after the last '/'). Called once when the library is loaded. False when the
// loader does not know the address.
bool RememberModuleOf(const void* symbolInModule);

void* GetModuleHandle();
// The folder of the module file, ending in '/'; empty when unknown.
std::string GetModuleFolder();

// The lock serialising the construction of plug-in instances; made on first use.
std::mutex& CreationLock();

} // namespace iplug
