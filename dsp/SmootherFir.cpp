#include "dsp/SmootherFir.h"

#include <cstring>
#include <type_traits>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

#define ELV_ALWAYS_INLINE inline __attribute__((always_inline))

// Makes the compiler load a window vector once for both kernels instead of
// folding a separate load into each multiply.
template <typename V>
ELV_ALWAYS_INLINE void KeepInRegister(V& v) {
#if defined(__OPTIMIZE__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  __asm__("" : "+x"(v));
#else
  (void)v;
#endif
}

// G accumulators of L lanes: G*L consecutive outputs per pass over the taps.
template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirGroup(const float* window, const float* kernel, float* out) {
  using V = typename Lanes<L>::Vec;
  V acc[G];
  for (std::size_t g = 0; g < G; ++g) {
    acc[g] = V{};
  }
  for (std::size_t m = 0; m < kFirTaps; ++m) {
    const float k = kernel[m];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < G; ++g) {
      acc[g] += LoadLanes<L>(window + m + g * L) * k;
    }
  }
  for (std::size_t g = 0; g < G; ++g) {
    StoreLanes<L>(out + g * L, acc[g]);
  }
}

template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirGroupPair(const float* window, const float* kernelA,
                                    const float* kernelB, float* outA, float* outB) {
  using V = typename Lanes<L>::Vec;
  V accA[G];
  V accB[G];
  for (std::size_t g = 0; g < G; ++g) {
    accA[g] = V{};
    accB[g] = V{};
  }
  for (std::size_t m = 0; m < kFirTaps; ++m) {
    const float ka = kernelA[m];
    const float kb = kernelB[m];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < G; ++g) {
      V x = LoadLanes<L>(window + m + g * L);
      KeepInRegister(x);
      accA[g] += x * ka;
      accB[g] += x * kb;
    }
  }
  for (std::size_t g = 0; g < G; ++g) {
    StoreLanes<L>(outA + g * L, accA[g]);
    StoreLanes<L>(outB + g * L, accB[g]);
  }
}

// A remainder of fewer than G*L outputs: one pass with just enough accumulators,
// computed into a scratch block (the last vector may read past the run).
template <std::size_t L, std::size_t N, typename Group>
ELV_ALWAYS_INLINE void TailPass(std::size_t passes, Group group) {
  if constexpr (N > 0) {
    if (passes == N) {
      group(std::integral_constant<std::size_t, N>{});
      return;
    }
    TailPass<L, N - 1>(passes, group);
  }
}

template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirRunWith(const float* window, const float* kernel, float* out,
                                  std::size_t count) {
  std::size_t j = 0;
  for (; j + G * L <= count; j += G * L) {
    FirGroup<L, G>(window + j, kernel, out + j);
  }
  if (j < count) {
    const std::size_t rest = count - j;
    float scratch[G * L];
    TailPass<L, G>((rest + L - 1) / L, [&](auto n) {
      FirGroup<L, decltype(n)::value>(window + j, kernel, scratch);
    });
    std::memcpy(out + j, scratch, rest * sizeof(float));
  }
}

template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirRunPairWith(const float* window, const float* kernelA,
                                      const float* kernelB, float* outA, float* outB,
                                      std::size_t count) {
  std::size_t j = 0;
  for (; j + G * L <= count; j += G * L) {
    FirGroupPair<L, G>(window + j, kernelA, kernelB, outA + j, outB + j);
  }
  if (j < count) {
    const std::size_t rest = count - j;
    float scratchA[G * L];
    float scratchB[G * L];
    TailPass<L, G>((rest + L - 1) / L, [&](auto n) {
      FirGroupPair<L, decltype(n)::value>(window + j, kernelA, kernelB, scratchA, scratchB);
    });
    std::memcpy(outA + j, scratchA, rest * sizeof(float));
    std::memcpy(outB + j, scratchB, rest * sizeof(float));
  }
}

// One version per instruction set (none of them with fused multiply-add, so every
// version rounds alike): 8 accumulators (6 for the pair) of 16 lanes with AVX-512, of 8
// with AVX and AVX2, of 4 on the baseline.
template <SimdLevel kLevel>
constexpr std::size_t kFirLanes = kLevel >= SimdLevel::kAvx512 ? 16 : kLevel >= SimdLevel::kAvx ? 8 : 4;

ELV_SIMD_BODY void FirRunBody(const float* window, const float* kernel, float* out,
                              std::size_t count) {
  FirRunWith<kFirLanes<kLevel>, 8>(window, kernel, out, count);
}

ELV_SIMD_BODY void FirRunPairBody(const float* window, const float* kernelA, const float* kernelB,
                                  float* outA, float* outB, std::size_t count) {
  FirRunPairWith<kFirLanes<kLevel>, kLevel >= SimdLevel::kAvx512 ? 8 : 6>(window, kernelA, kernelB,
                                                                       outA, outB, count);
}

}  // namespace

ELV_SIMD_FUNCTION(void, FirRun, (const float* window, const float* kernel, float* out, std::size_t count),
                  (window, kernel, out, count))

ELV_SIMD_FUNCTION(void, FirRunPair,
                  (const float* window, const float* kernelA, const float* kernelB, float* outA,
                   float* outB, std::size_t count),
                  (window, kernelA, kernelB, outA, outB, count))

void FirRunBaseline(const float* window, const float* kernel, float* out, std::size_t count) {
  FirRunWith<4, 8>(window, kernel, out, count);
}

void FirRunPairBaseline(const float* window, const float* kernelA, const float* kernelB,
                        float* outA, float* outB, std::size_t count) {
  FirRunPairWith<4, 6>(window, kernelA, kernelB, outA, outB, count);
}

}  // namespace elvarossine::dsp
