#pragma once
// Counts heap allocations made on the calling thread while armed; the test binary replaces the
// global operator new to feed it.

#include <cstddef>

namespace alloc_count {

void Arm();
// Disarms and returns the allocations since Arm.
std::size_t Disarm();

} // namespace alloc_count
