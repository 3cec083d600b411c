#pragma once
// Counts heap allocations made on the calling thread while armed. Linking this library replaces
// the global operator new in every form (also for a module the test program loads, which binds
// to the program's definitions), so a test program has exactly one counter.

#include <cstddef>

namespace alloc_count {

void Arm();
// Disarms and returns the allocations since Arm.
std::size_t Disarm();

} // namespace alloc_count
