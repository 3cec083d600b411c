#pragma once

// L floats side by side, for loops whose lanes are independent computations.
// Plain GCC/Clang vector extensions: each lane does exactly the scalar
// operations (the library is built without floating-point contraction, so a
// multiply and an add stay two roundings), so a lane's result is bit-identical
// to the scalar loop whatever instruction set runs it.

#include <cstddef>
#include <cstring>

namespace elvarossine::dsp {

template <std::size_t L>
struct Lanes {
  typedef float Vec __attribute__((vector_size(L * sizeof(float))));
};

// Loads and stores at any float position (memcpy: no alignment assumed, no
// aliasing question; compiles to one unaligned vector move).
template <std::size_t L>
inline __attribute__((always_inline)) typename Lanes<L>::Vec LoadLanes(const float* p) {
  typename Lanes<L>::Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <std::size_t L>
inline __attribute__((always_inline)) void StoreLanes(float* p, const typename Lanes<L>::Vec& v) {
  std::memcpy(p, &v, sizeof v);
}

// Lane permutation of two vectors by a constant index mask (indices 0 ... 2L-1).
#if defined(__clang__)
#define ELV_SHUFFLE2(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define ELV_SHUFFLE2(a, b, ...) \
  __builtin_shuffle(a, b, (__attribute__((vector_size(sizeof(a)))) int){__VA_ARGS__})
#endif

// ELV_SIMD_CLONES builds a hot function for several instruction sets and picks
// one when the library is loaded. ELV_SIMD_MAX_LEVEL limits the sets built, to
// measure and test other machines on this one: 4 up to AVX-512 (the default),
// 3 up to AVX2, 2 up to AVX, 1 the SSE2 baseline only. ThreadSanitizer builds
// keep to the baseline: the loader runs the clones' chooser before the
// sanitizer's runtime exists, and the instrumented chooser crashes there.
#ifndef ELV_SIMD_MAX_LEVEL
#define ELV_SIMD_MAX_LEVEL 4
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && ELV_SIMD_MAX_LEVEL >= 2 && \
    !defined(__SANITIZE_THREAD__)
#define ELV_SIMD_MULTIVERSION 1
#else
#define ELV_SIMD_MULTIVERSION 0
#endif
#if !ELV_SIMD_MULTIVERSION
#define ELV_SIMD_CLONES
#elif ELV_SIMD_MAX_LEVEL == 2
#define ELV_SIMD_CLONES __attribute__((target_clones("avx", "default")))
#elif ELV_SIMD_MAX_LEVEL == 3
#define ELV_SIMD_CLONES __attribute__((target_clones("avx2", "avx", "default")))
#else
#define ELV_SIMD_CLONES __attribute__((target_clones("avx512f", "avx2", "avx", "default")))
#endif

}  // namespace elvarossine::dsp
