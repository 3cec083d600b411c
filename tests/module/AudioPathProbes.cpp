/*
 * Replaces the global operator new and delete and puts its own pthread_mutex_lock,
 * pthread_mutex_trylock and __cxa_throw in front of the library's. While counting is on, a
 * replacement adds to the thread's counters and then does the real work, through malloc or through
 * the next definition that dlsym finds. Start clears the counters and switches counting on; Stop
 * switches it off and hands the counters back. Both have to be called on the thread being
 * measured, because the flag and the counters exist once per thread.
 */
#include "tests/module/AudioPathProbes.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

namespace elvtest::probes {
namespace {

// Being per thread, the flag and counters need no atomics or lock; a lock here would itself pass
// through the replaced pthread_mutex_lock.
thread_local bool tCounting = false;
thread_local Counts tCounts;

// Returns null when memory runs out; the operators below turn that into bad_alloc or pass it on,
// depending on their form.
void* Allocate(std::size_t size) {
  if (tCounting) ++tCounts.allocations;
  // malloc(0) may return null, which operator new would mistake for failure, so an empty request
  // becomes one byte.
  return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  if (tCounting) ++tCounts.allocations;
  const auto a = static_cast<std::size_t>(alignment);
  // aligned_alloc is given a multiple of the alignment: 100 bytes at alignment 64 become (100 +
  // 63) / 64 * 64 = 128.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

}  // namespace

void Start() {
  // Cleared before counting starts, so nothing of an earlier measurement remains.
  tCounts = {};
  tCounting = true;
}

Counts Stop() {
  tCounting = false;
  return tCounts;
}

}  // namespace elvtest::probes

using elvtest::probes::Allocate;
using elvtest::probes::AllocateAligned;

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
// Goes to Allocate directly instead of through the single-object form, and so do the other forms,
// so one request is counted once.
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
// The nothrow forms report failure by returning null, so Allocate's result goes out as it is.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
  if (void* p = AllocateAligned(size, a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
  if (void* p = AllocateAligned(size, a)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, a);
}
// Memory from malloc and from aligned_alloc is both given back with free, so the delete forms
// share one body. Freeing is not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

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
