#pragma once
// Flush-to-zero and denormals-are-zero for the lifetime of the guard; the floating-point control
// word is restored when it goes out of scope (also on an exception). Audio thread.

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace elvarossine::plugin {

class DenormalGuard {
public:
#if defined(__SSE__) || defined(__x86_64__)
  static constexpr unsigned kFlushDenormalsBits = 0x8040; // FTZ (bit 15) and DAZ (bit 6)
  DenormalGuard() : mSaved(_mm_getcsr()) { _mm_setcsr(mSaved | kFlushDenormalsBits); }
  ~DenormalGuard() { _mm_setcsr(mSaved); }
#else
  DenormalGuard() = default;
#endif
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(__SSE__) || defined(__x86_64__)
  unsigned mSaved;
#endif
};

} // namespace elvarossine::plugin
