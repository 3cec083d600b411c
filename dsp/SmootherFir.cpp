#include "dsp/SmootherFir.h"

#include <cstring>

#include "dsp/SimdLanes.h"

namespace elvarossine::dsp {

namespace {

#define ELV_ALWAYS_INLINE inline __attribute__((always_inline))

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
      acc[g] += LanesAt<L>(window + m + g * L) * k;
    }
  }
  for (std::size_t g = 0; g < G; ++g) {
    LanesAt<L>(out + g * L) = acc[g];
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
      const V x = LanesAt<L>(window + m + g * L);
      accA[g] += x * ka;
      accB[g] += x * kb;
    }
  }
  for (std::size_t g = 0; g < G; ++g) {
    LanesAt<L>(outA + g * L) = accA[g];
    LanesAt<L>(outB + g * L) = accB[g];
  }
}

template <std::size_t L, std::size_t G>
ELV_ALWAYS_INLINE void FirRunWith(const float* window, const float* kernel, float* out,
                                  std::size_t count) {
  std::size_t j = 0;
  for (; j + G * L <= count; j += G * L) {
    FirGroup<L, G>(window + j, kernel, out + j);
  }
  for (; j + L <= count; j += L) {
    FirGroup<L, 1>(window + j, kernel, out + j);
  }
  if (j < count) {
    float tail[L];
    FirGroup<L, 1>(window + j, kernel, tail);
    std::memcpy(out + j, tail, (count - j) * sizeof(float));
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
  for (; j + L <= count; j += L) {
    FirGroupPair<L, 1>(window + j, kernelA, kernelB, outA + j, outB + j);
  }
  if (j < count) {
    float tailA[L];
    float tailB[L];
    FirGroupPair<L, 1>(window + j, kernelA, kernelB, tailA, tailB);
    std::memcpy(outA + j, tailA, (count - j) * sizeof(float));
    std::memcpy(outB + j, tailB, (count - j) * sizeof(float));
  }
}

}  // namespace

// One version per instruction set, chosen once when the library is loaded. None
// of these targets has fused multiply-add, so every version rounds alike.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)

static __attribute__((target("avx512f"))) void FirRunImpl(const float* window, const float* kernel,
                                               float* out, std::size_t count) {
  FirRunWith<16, 4>(window, kernel, out, count);
}
static __attribute__((target("avx2"))) void FirRunImpl(const float* window, const float* kernel, float* out,
                                            std::size_t count) {
  FirRunWith<8, 4>(window, kernel, out, count);
}
static __attribute__((target("default"))) void FirRunImpl(const float* window, const float* kernel,
                                               float* out, std::size_t count) {
  FirRunWith<4, 4>(window, kernel, out, count);
}

static __attribute__((target("avx512f"))) void FirRunPairImpl(const float* window, const float* kernelA,
                                                   const float* kernelB, float* outA, float* outB,
                                                   std::size_t count) {
  FirRunPairWith<16, 4>(window, kernelA, kernelB, outA, outB, count);
}
static __attribute__((target("avx2"))) void FirRunPairImpl(const float* window, const float* kernelA,
                                                const float* kernelB, float* outA, float* outB,
                                                std::size_t count) {
  FirRunPairWith<8, 4>(window, kernelA, kernelB, outA, outB, count);
}
static __attribute__((target("default"))) void FirRunPairImpl(const float* window, const float* kernelA,
                                                   const float* kernelB, float* outA, float* outB,
                                                   std::size_t count) {
  FirRunPairWith<4, 4>(window, kernelA, kernelB, outA, outB, count);
}


void FirRun(const float* window, const float* kernel, float* out, std::size_t count) {
  FirRunImpl(window, kernel, out, count);
}

void FirRunPair(const float* window, const float* kernelA, const float* kernelB, float* outA,
                float* outB, std::size_t count) {
  FirRunPairImpl(window, kernelA, kernelB, outA, outB, count);
}

#else

void FirRun(const float* window, const float* kernel, float* out, std::size_t count) {
  FirRunWith<4, 4>(window, kernel, out, count);
}

void FirRunPair(const float* window, const float* kernelA, const float* kernelB, float* outA,
                float* outB, std::size_t count) {
  FirRunPairWith<4, 4>(window, kernelA, kernelB, outA, outB, count);
}

#endif

}  // namespace elvarossine::dsp
