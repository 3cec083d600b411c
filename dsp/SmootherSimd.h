#pragma once

// L floats side by side, for loops whose lanes are independent computations.
// Plain GCC/Clang vector extensions: each lane does exactly the scalar
// operations (the library is built without floating-point contraction, so a
// multiply and an add stay two roundings), so a lane's result is bit-identical
// to the scalar loop whatever instruction set runs it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dsp/SimdLevel.h"

namespace elvarossine::dsp {

template <std::size_t L>
struct Lanes {
  typedef float Vec __attribute__((vector_size(L * sizeof(float))));
};

// Integer lanes as wide as Lanes<L>, for exact bit and index arithmetic beside the floats.
template <std::size_t L>
struct IntLanes {
  typedef std::int32_t Vec __attribute__((vector_size(L * sizeof(std::int32_t))));
};

template <std::size_t L>
struct DoubleLanes {
  typedef double Vec __attribute__((vector_size(L * sizeof(double))));
};

// p[0 ... L-1] = the lanes of v as doubles (exact), in two halves, each as wide as a register
// of doubles: wider double vectors would go through the stack.
template <std::size_t L>
inline __attribute__((always_inline)) void StoreAsDoubles(double* p, typename Lanes<L>::Vec v) {
  using Half = typename Lanes<L / 2>::Vec;
  Half low, high;
  std::memcpy(&low, &v, sizeof low);
  std::memcpy(&high, reinterpret_cast<const char*>(&v) + sizeof low, sizeof high);
  const auto wideLow = __builtin_convertvector(low, typename DoubleLanes<L / 2>::Vec);
  const auto wideHigh = __builtin_convertvector(high, typename DoubleLanes<L / 2>::Vec);
  std::memcpy(p, &wideLow, sizeof wideLow);
  std::memcpy(p + L / 2, &wideHigh, sizeof wideHigh);
}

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

// ELV_SIMD_FUNCTION(Ret, Name, (params), (args)) defines Name(params), which runs
// NameBody<level>(args), compiled for each instruction set and chosen by
// ActiveSimdLevel() on every call (one predictable branch). A body is declared with
// ELV_SIMD_BODY, which makes it an always-inline template on the level (kLevel), so it
// may choose its vector width by the set it is compiled for. ELV_SIMD_MAX_LEVEL
// limits the sets built: 4 up to AVX-512 (the default), 3 up to AVX2, 2 up to AVX, 1 the
// SSE2 baseline only. ThreadSanitizer builds keep to the baseline.
#ifndef ELV_SIMD_MAX_LEVEL
#define ELV_SIMD_MAX_LEVEL 4
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && ELV_SIMD_MAX_LEVEL >= 2 && \
    !defined(__SANITIZE_THREAD__)
#define ELV_SIMD_MULTIVERSION 1
#else
#define ELV_SIMD_MULTIVERSION 0
#endif

#define ELV_SIMD_BODY \
  template <::elvarossine::dsp::SimdLevel kLevel> inline __attribute__((always_inline))

#if !ELV_SIMD_MULTIVERSION
#define ELV_SIMD_FUNCTION(Ret, Name, Params, Args) \
  Ret Name Params { return Name##Body<SimdLevel::kBaseline> Args; }
#else
#if ELV_SIMD_MAX_LEVEL >= 4
#define ELV_SIMD_VARIANT_AVX512(Ret, Name, Params, Args)                 \
  static __attribute__((target("avx512f"))) Ret Name##OnAvx512 Params { \
    return Name##Body<SimdLevel::kAvx512> Args;                          \
  }
#define ELV_SIMD_CASE_AVX512(Name, Args) \
  case SimdLevel::kAvx512:               \
    return Name##OnAvx512 Args;
#else
#define ELV_SIMD_VARIANT_AVX512(Ret, Name, Params, Args)
#define ELV_SIMD_CASE_AVX512(Name, Args)
#endif
#if ELV_SIMD_MAX_LEVEL >= 3
#define ELV_SIMD_VARIANT_AVX2(Ret, Name, Params, Args)              \
  static __attribute__((target("avx2"))) Ret Name##OnAvx2 Params { \
    return Name##Body<SimdLevel::kAvx2> Args;                       \
  }
#define ELV_SIMD_CASE_AVX2(Name, Args) \
  case SimdLevel::kAvx2:               \
    return Name##OnAvx2 Args;
#else
#define ELV_SIMD_VARIANT_AVX2(Ret, Name, Params, Args)
#define ELV_SIMD_CASE_AVX2(Name, Args)
#endif
#define ELV_SIMD_FUNCTION(Ret, Name, Params, Args)                                          \
  ELV_SIMD_VARIANT_AVX512(Ret, Name, Params, Args)                                          \
  ELV_SIMD_VARIANT_AVX2(Ret, Name, Params, Args)                                            \
  static __attribute__((target("avx"))) Ret Name##OnAvx Params {                            \
    return Name##Body<SimdLevel::kAvx> Args;                                                \
  }                                                                                         \
  static Ret Name##OnSse2 Params { return Name##Body<SimdLevel::kBaseline> Args; }         \
  Ret Name Params {                                                                         \
    switch (ActiveSimdLevel()) {                                                            \
      ELV_SIMD_CASE_AVX512(Name, Args)                                                      \
      ELV_SIMD_CASE_AVX2(Name, Args)                                                        \
      case SimdLevel::kAvx:                                                                 \
        return Name##OnAvx Args;                                                            \
      default:                                                                              \
        return Name##OnSse2 Args;                                                           \
    }                                                                                       \
  }
#endif

}  // namespace elvarossine::dsp
