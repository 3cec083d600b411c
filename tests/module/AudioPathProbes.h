#pragma once

// Counts, on the calling thread only, what the code under test does that the audio thread must never
// do: heap allocation (operator new in every form, through the shared allocation counter), mutex
// locking and throwing. The module binds these symbols at load time, so the test program's own
// definitions see the module's calls too.
namespace elvtest::probes {

struct Counts {
  int allocations = 0;
  int locks = 0;
  int throws = 0;
};

void Start();
Counts Stop();

}  // namespace elvtest::probes
