#include "dsp/SmootherFir.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

#define ELV_ALWAYS_INLINE inline __attribute__((always_inline))
// Lambdas do not take on the instruction set of the function around them unless inlined.
#define ELV_ALWAYS_INLINE_LAMBDA __attribute__((always_inline))

// Makes the compiler load a window vector once for both kernels instead of
// folding a separate load into each multiply.
template <typename V>
ELV_ALWAYS_INLINE void KeepInRegister(V& v) {
#if defined(__OPTIMIZE__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  // The empty asm emits no instruction. Its read-write operand makes the value opaque, so the
  // compiler has to hold it in a vector register.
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
  // Taps form the outer loop so that each lane adds its products in ascending tap order; swapping
  // in a split or reordered sum would change the rounding.
  for (std::size_t m = 0; m < kFirTaps; ++m) {
    const float k = kernel[m];
#pragma GCC unroll 8
    for (std::size_t g = 0; g < G; ++g) {
      // Lane i of accumulator g belongs to output g * L + i, which reads window[m + g * L + i];
      // stepping m by one moves all outputs to their next sample together. The loads are at
      // arbitrary float offsets.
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

#if ELV_SIMD_MULTIVERSION
// FirGroupPair<8, G> for the 256-bit sets (AVX and AVX2), written out instruction by
// instruction: four taps per loop step, with the window pointer and the tap index as the only
// loop work. Compiled, the loop either spends three instructions per tap on itself or, unrolled,
// hoists the loads and spills the accumulators. Each lane does the scalar steps of the plain
// loop, in its operand order (x * k, then acc + product).
// Registers: the accumulators of group g in ymm(2g) (kernel A) and ymm(2g+1) (kernel B), the
// two kernel values in ymm12 and ymm13, the window vector and a product in ymm14 and ymm15.
#define ELV_FIR_TAP_FIRST(u)                         \
  "vbroadcastss 4*" #u "(%[ka],%[m],4), %%ymm12\n\t" \
  "vmovups 4*" #u "(%[w]), %%ymm14\n\t"               \
  "vmulps %%ymm12, %%ymm14, %%ymm15\n\t"              \
  "vaddps %%ymm15, %%ymm0, %%ymm0\n\t"                \
  "vbroadcastss 4*" #u "(%[kb],%[m],4), %%ymm13\n\t" \
  "vmulps %%ymm13, %%ymm14, %%ymm14\n\t"              \
  "vaddps %%ymm14, %%ymm1, %%ymm1\n\t"
#define ELV_FIR_TAP_NEXT(u, g, a, b)             \
  "vmovups 4*" #u "+32*" #g "(%[w]), %%ymm14\n\t" \
  "vmulps %%ymm12, %%ymm14, %%ymm15\n\t"          \
  "vmulps %%ymm13, %%ymm14, %%ymm14\n\t"          \
  "vaddps %%ymm15, %%ymm" #a ", %%ymm" #a "\n\t"  \
  "vaddps %%ymm14, %%ymm" #b ", %%ymm" #b "\n\t"
#define ELV_FIR_TAP3(u) ELV_FIR_TAP_FIRST(u) ELV_FIR_TAP_NEXT(u, 1, 2, 3) ELV_FIR_TAP_NEXT(u, 2, 4, 5)
#define ELV_FIR_TAP4(u) ELV_FIR_TAP3(u) ELV_FIR_TAP_NEXT(u, 3, 6, 7)
#define ELV_FIR_TAP5(u) ELV_FIR_TAP4(u) ELV_FIR_TAP_NEXT(u, 4, 8, 9)
#define ELV_FIR_TAP6(u) ELV_FIR_TAP5(u) ELV_FIR_TAP_NEXT(u, 5, 10, 11)
#define ELV_FIR_ZERO(a, b) \
  "vxorps %%xmm" #a ", %%xmm" #a ", %%xmm" #a "\n\tvxorps %%xmm" #b ", %%xmm" #b ", %%xmm" #b "\n\t"
#define ELV_FIR_ZERO3 ELV_FIR_ZERO(0, 1) ELV_FIR_ZERO(2, 3) ELV_FIR_ZERO(4, 5)
#define ELV_FIR_ZERO4 ELV_FIR_ZERO3 ELV_FIR_ZERO(6, 7)
#define ELV_FIR_ZERO5 ELV_FIR_ZERO4 ELV_FIR_ZERO(8, 9)
#define ELV_FIR_ZERO6 ELV_FIR_ZERO5 ELV_FIR_ZERO(10, 11)
#define ELV_FIR_STORE(g, a, b) \
  "vmovups %%ymm" #a ", 32*" #g "(%[oa])\n\tvmovups %%ymm" #b ", 32*" #g "(%[ob])\n\t"
#define ELV_FIR_STORE3 ELV_FIR_STORE(0, 0, 1) ELV_FIR_STORE(1, 2, 3) ELV_FIR_STORE(2, 4, 5)
#define ELV_FIR_STORE4 ELV_FIR_STORE3 ELV_FIR_STORE(3, 6, 7)
#define ELV_FIR_STORE5 ELV_FIR_STORE4 ELV_FIR_STORE(4, 8, 9)
#define ELV_FIR_STORE6 ELV_FIR_STORE5 ELV_FIR_STORE(5, 10, 11)
#define ELV_FIR_PAIR_ASM(G)                                                                          \
  __asm__ volatile(ELV_FIR_ZERO##G "xorl %k[m], %k[m]\n\t"                                          \
                   ".p2align 5\n"                                                                   \
                   "1:\n\t" ELV_FIR_TAP##G(0) ELV_FIR_TAP##G(1) ELV_FIR_TAP##G(2) ELV_FIR_TAP##G(3) \
                   "addq $16, %[w]\n\t"                                                             \
                   "addq $4, %[m]\n\t"                                                              \
                   "cmpq %[taps], %[m]\n\t"                                                         \
                   "jne 1b\n\t" ELV_FIR_STORE##G                                                    \
                   : [m] "=&r"(m), [w] "+r"(window)                                                 \
                   : [ka] "r"(kernelA), [kb] "r"(kernelB), [oa] "r"(outA), [ob] "r"(outB),          \
                     [taps] "i"(kFirTaps)                                                           \
                   : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7",  \
                     "xmm8", "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15")

template <std::size_t G>
ELV_ALWAYS_INLINE void FirGroupPairWide(const float* window, const float* kernelA, const float* kernelB,
                                        float* outA, float* outB) {
  static_assert(kFirTaps % 4 == 0 && G >= 3 && G <= 6);
  std::size_t m;
  if constexpr (G == 6) {
    ELV_FIR_PAIR_ASM(6);
  } else if constexpr (G == 5) {
    ELV_FIR_PAIR_ASM(5);
  } else if constexpr (G == 4) {
    ELV_FIR_PAIR_ASM(4);
  } else {
    ELV_FIR_PAIR_ASM(3);
  }
}
#undef ELV_FIR_PAIR_ASM
#undef ELV_FIR_STORE6
#undef ELV_FIR_STORE5
#undef ELV_FIR_STORE4
#undef ELV_FIR_STORE3
#undef ELV_FIR_STORE
#undef ELV_FIR_ZERO6
#undef ELV_FIR_ZERO5
#undef ELV_FIR_ZERO4
#undef ELV_FIR_ZERO3
#undef ELV_FIR_ZERO
#undef ELV_FIR_TAP6
#undef ELV_FIR_TAP5
#undef ELV_FIR_TAP4
#undef ELV_FIR_TAP3
#undef ELV_FIR_TAP_NEXT
#undef ELV_FIR_TAP_FIRST
#endif

// Whether FirPassPair<L, G> runs the written-out passes for G of 3 ... 6.
template <std::size_t L>
constexpr bool kWidePairPasses = ELV_SIMD_MULTIVERSION && L == 8;

template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirPassPair(const float* window, const float* kernelA, const float* kernelB,
                                   float* outA, float* outB) {
#if ELV_SIMD_MULTIVERSION
  if constexpr (kWidePairPasses<L> && G >= 3) {
    FirGroupPairWide<G>(window, kernelA, kernelB, outA, outB);
    return;
  }
#endif
  FirGroupPair<L, G>(window, kernelA, kernelB, outA, outB);
}

// Calls group(std::integral_constant<n>) for a run-time n of 1 ... N.
template <std::size_t N, typename Group>
ELV_ALWAYS_INLINE void WithGroups(std::size_t n, Group group) {
  if constexpr (N > 1) {
    if (n != N) {
      WithGroups<N - 1>(n, group);
      return;
    }
  }
  group(std::integral_constant<std::size_t, N>{});
}

// The vectors of L outputs that cover a run, in passes of at most G vectors: full passes and
// one pass for the rest, or with Even passes as even as they come (8 vectors as 4 + 4 rather
// than 6 + 2, since a pass of one or two vectors waits on the latency of its additions; this
// pays where the passes are written out, and not on the baseline). pass(groups, first output)
// computes one pass; the last pass of a run whose length is not a multiple of L computes a
// partial vector.
template <std::size_t L, std::size_t G, bool Even, typename Pass>
ELV_ALWAYS_INLINE void ForEachPass(std::size_t count, Pass pass) {
  const std::size_t vectors = (count + L - 1) / L;
  std::size_t passes = (vectors + G - 1) / G;
  for (std::size_t v = 0; v < vectors; --passes) {
    const std::size_t n = Even ? (vectors - v + passes - 1) / passes : std::min(G, vectors - v);
    WithGroups<G>(n, [&](auto groups) ELV_ALWAYS_INLINE_LAMBDA { pass(groups, v * L); });
    v += n;
  }
}

// A pass that reaches past the run's end writes into a scratch block, of which the run's part
// is copied out.
template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirRunWith(const float* window, const float* kernel, float* out,
                                  std::size_t count) {
  ForEachPass<L, G, false>(count, [&](auto groups, std::size_t j) ELV_ALWAYS_INLINE_LAMBDA {
    constexpr std::size_t kGroups = decltype(groups)::value;
    float scratch[kGroups * L];
    const bool whole = j + kGroups * L <= count;
    FirGroup<L, kGroups>(window + j, kernel, whole ? out + j : scratch);
    if (!whole) {
      std::memcpy(out + j, scratch, (count - j) * sizeof(float));
    }
  });
}

template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirRunPairWith(const float* window, const float* kernelA,
                                      const float* kernelB, float* outA, float* outB,
                                      std::size_t count) {
  ForEachPass<L, G, kWidePairPasses<L>>(count, [&](auto groups, std::size_t j) ELV_ALWAYS_INLINE_LAMBDA {
    constexpr std::size_t kGroups = decltype(groups)::value;
    float scratchA[kGroups * L];
    float scratchB[kGroups * L];
    const bool whole = j + kGroups * L <= count;
    FirPassPair<L, kGroups>(window + j, kernelA, kernelB, whole ? outA + j : scratchA,
                            whole ? outB + j : scratchB);
    if (!whole) {
      std::memcpy(outA + j, scratchA, (count - j) * sizeof(float));
      std::memcpy(outB + j, scratchB, (count - j) * sizeof(float));
    }
  });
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
