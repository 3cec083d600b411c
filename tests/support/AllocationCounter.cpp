#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace alloc_count {
namespace {
thread_local bool tArmed = false;
thread_local std::size_t tCount = 0;
} // namespace

void Arm() {
  tCount = 0;
  tArmed = true;
}

std::size_t Disarm() {
  tArmed = false;
  return tCount;
}

void* TryAllocate(std::size_t size) noexcept {
  if (tArmed)
    ++tCount;
  return std::malloc(size ? size : 1);
}

void* TryAllocateAligned(std::size_t size, std::size_t alignment) noexcept {
  if (tArmed)
    ++tCount;
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}

void* Allocate(std::size_t size) {
  if (void* p = TryAllocate(size))
    return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
  if (void* p = TryAllocateAligned(size, alignment))
    return p;
  throw std::bad_alloc();
}

} // namespace alloc_count

void* operator new(std::size_t size) { return alloc_count::Allocate(size); }
void* operator new[](std::size_t size) { return alloc_count::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return alloc_count::AllocateAligned(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return alloc_count::AllocateAligned(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return alloc_count::TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return alloc_count::TryAllocate(size); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return alloc_count::TryAllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return alloc_count::TryAllocateAligned(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
