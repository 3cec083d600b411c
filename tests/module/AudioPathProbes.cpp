#include "tests/module/AudioPathProbes.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>

#include "tests/support/AllocationCounter.h"

namespace elvtest::probes {
namespace {

// Being per thread, the flag and counters need no atomics or lock; a lock here would itself pass
// through the replaced pthread_mutex_lock.
thread_local bool tCounting = false;
thread_local Counts tCounts;

}  // namespace

void Start() {
  tCounts = {};
  tCounting = true;
  alloc_count::Arm();
}

Counts Stop() {
  tCounting = false;
  tCounts.allocations = static_cast<int>(alloc_count::Disarm());
  return tCounts;
}

}  // namespace elvtest::probes

// The build hides symbols by default; these must be seen by the module's references.
#define ELV_PROBE_EXPORT __attribute__((visibility("default")))

extern "C" {

ELV_PROBE_EXPORT int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Fn = int (*)(pthread_mutex_t*);
  // RTLD_NEXT searches the objects after this one; an ordinary lookup could find this very
  // function and recurse without end. The static keeps the address after the first call.
  static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (elvtest::probes::tCounting) ++elvtest::probes::tCounts.locks;
  return real(mutex);
}

ELV_PROBE_EXPORT int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  using Fn = int (*)(pthread_mutex_t*);
  static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
  // An attempt counts even when the mutex is busy and the call fails.
  if (elvtest::probes::tCounting) ++elvtest::probes::tCounts.locks;
  return real(mutex);
}

[[noreturn]] ELV_PROBE_EXPORT void __cxa_throw(void* exception, void* type, void (*destroy)(void*)) {
  using Fn = void (*)(void*, void*, void (*)(void*));
  static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "__cxa_throw"));
  // Counted before the hand-over, because the real function does not come back.
  if (elvtest::probes::tCounting) ++elvtest::probes::tCounts.throws;
  real(exception, type, destroy);
  // The function pointer type does not say that the call never returns, so abort keeps the
  // [[noreturn]] promise.
  std::abort();
}

}  // extern "C"
