#include "dsp/RealFft.h"

#include <cmath>

#include "dsp/SmootherSimd.h"

namespace elvarossine::dsp {

namespace {

// One stage of the complex transform for half-sizes of at least 8: the
// butterflies of a stage are independent, so eight run side by side, each with
// exactly the operations of the scalar butterfly.
ELV_SIMD_BODY void ButterflyStageWideBody(float* re, float* im, const float* wr, const float* wi, std::size_t m,
                        std::size_t c) {
  using V = Lanes<8>::Vec;
  for (std::size_t g = 0; g < m; g += 2 * c) {
    float* aRe = re + g;
    float* aIm = im + g;
    float* bRe = re + g + c;
    float* bIm = im + g + c;
    for (std::size_t i = 0; i < c; i += 8) {
      const V wRe = LoadLanes<8>(wr + i);
      const V wIm = LoadLanes<8>(wi + i);
      const V xRe = LoadLanes<8>(bRe + i);
      const V xIm = LoadLanes<8>(bIm + i);
      const V tRe = wRe * xRe - wIm * xIm;
      const V tIm = wRe * xIm + wIm * xRe;
      const V yRe = LoadLanes<8>(aRe + i);
      const V yIm = LoadLanes<8>(aIm + i);
      StoreLanes<8>(bRe + i, yRe - tRe);
      StoreLanes<8>(bIm + i, yIm - tIm);
      StoreLanes<8>(aRe + i, yRe + tRe);
      StoreLanes<8>(aIm + i, yIm + tIm);
    }
  }
}
ELV_SIMD_FUNCTION(void, ButterflyStageWide, (float* re, float* im, const float* wr, const float* wi, std::size_t m, std::size_t c),
                  (re, im, wr, wi, m, c))

// Two consecutive stages (half-sizes c and 2c) in one pass: the four elements
// g+i, g+i+c, g+i+2c, g+i+3c pass through the stage-c butterflies, then the
// stage-2c ones, exactly as in two separate passes. With kLowOnly the stage-2c
// butterflies write only their a + t halves (elements g+i and g+i+c), for a
// transform whose later stages need nothing else.
struct StagePairTwiddles {
  using V = Lanes<8>::Vec;
  V w1r, w1i, w2r, w2i, w3r, w3i;  // stage c at i, stage 2c at i and at c + i

  static inline __attribute__((always_inline)) StagePairTwiddles At(const float* stageCos, const float* stageSin,
                                                                    std::size_t c, std::size_t i) {
    return {LoadLanes<8>(stageCos + c + i),     LoadLanes<8>(stageSin + c + i),
            LoadLanes<8>(stageCos + 2 * c + i), LoadLanes<8>(stageSin + 2 * c + i),
            LoadLanes<8>(stageCos + 3 * c + i), LoadLanes<8>(stageSin + 3 * c + i)};
  }
};

template <bool kLowOnly>
inline __attribute__((always_inline)) void ButterflyStagePairBlock(float* p0r, float* p0i, std::size_t c,
                                                                   const StagePairTwiddles& w) {
  using V = Lanes<8>::Vec;
  V x0r = LoadLanes<8>(p0r), x0i = LoadLanes<8>(p0i);
  V x1r = LoadLanes<8>(p0r + c), x1i = LoadLanes<8>(p0i + c);
  V x2r = LoadLanes<8>(p0r + 2 * c), x2i = LoadLanes<8>(p0i + 2 * c);
  V x3r = LoadLanes<8>(p0r + 3 * c), x3i = LoadLanes<8>(p0i + 3 * c);
  {
    V tr = w.w1r * x1r - w.w1i * x1i;
    V ti = w.w1r * x1i + w.w1i * x1r;
    x1r = x0r - tr;
    x1i = x0i - ti;
    x0r = x0r + tr;
    x0i = x0i + ti;
    tr = w.w1r * x3r - w.w1i * x3i;
    ti = w.w1r * x3i + w.w1i * x3r;
    x3r = x2r - tr;
    x3i = x2i - ti;
    x2r = x2r + tr;
    x2i = x2i + ti;
  }
  {
    const V tr = w.w2r * x2r - w.w2i * x2i;
    const V ti = w.w2r * x2i + w.w2i * x2r;
    if constexpr (!kLowOnly) {
      StoreLanes<8>(p0r + 2 * c, x0r - tr);
      StoreLanes<8>(p0i + 2 * c, x0i - ti);
    }
    StoreLanes<8>(p0r, x0r + tr);
    StoreLanes<8>(p0i, x0i + ti);
  }
  {
    const V tr = w.w3r * x3r - w.w3i * x3i;
    const V ti = w.w3r * x3i + w.w3i * x3r;
    if constexpr (!kLowOnly) {
      StoreLanes<8>(p0r + 3 * c, x1r - tr);
      StoreLanes<8>(p0i + 3 * c, x1i - ti);
    }
    StoreLanes<8>(p0r + c, x1r + tr);
    StoreLanes<8>(p0i + c, x1i + ti);
  }
}

// The blocks are independent, so their order is free: the twiddles of one block position are
// loaded once for all groups.
template <bool kLowOnly>
inline __attribute__((always_inline)) void ButterflyStagePairLanes(float* re, float* im, const float* stageCos,
                                                                   const float* stageSin, std::size_t m,
                                                                   std::size_t c) {
  for (std::size_t i = 0; i < c; i += 8) {
    const StagePairTwiddles w = StagePairTwiddles::At(stageCos, stageSin, c, i);
    for (std::size_t g = 0; g < m; g += 4 * c) {
      ButterflyStagePairBlock<kLowOnly>(re + g + i, im + g + i, c, w);
    }
  }
}

ELV_SIMD_BODY void ButterflyStagePairBody(float* re, float* im, const float* stageCos, const float* stageSin,
                                          std::size_t m, std::size_t c) {
  ButterflyStagePairLanes<false>(re, im, stageCos, stageSin, m, c);
}
ELV_SIMD_FUNCTION(void, ButterflyStagePair, (float* re, float* im, const float* stageCos, const float* stageSin, std::size_t m, std::size_t c),
                  (re, im, stageCos, stageSin, m, c))

ELV_SIMD_BODY void ButterflyStagePairLowBody(float* re, float* im, const float* stageCos, const float* stageSin,
                                             std::size_t m, std::size_t c) {
  ButterflyStagePairLanes<true>(re, im, stageCos, stageSin, m, c);
}
ELV_SIMD_FUNCTION(void, ButterflyStagePairLow, (float* re, float* im, const float* stageCos, const float* stageSin, std::size_t m, std::size_t c),
                  (re, im, stageCos, stageSin, m, c))

// The three stages with half-sizes 1, 2 and 4 on blocks of 16 elements, kept in
// registers: each butterfly gathers its a and b lanes by a permutation, then does
// exactly the scalar butterfly's operations.
struct NarrowStage {
  using V = Lanes<8>::Vec;

  // The sum replaces a and the difference goes to the out pair. The out values must be computed
  // first, because they need the old a.
  static void Butterfly(V& aRe, V& aIm, const V& bRe, const V& bIm, const V& wRe, const V& wIm,
                        V& outRe, V& outIm) {
    const V tRe = wRe * bRe - wIm * bIm;
    const V tIm = wRe * bIm + wIm * bRe;
    outRe = aRe - tRe;
    outIm = aIm - tIm;
    aRe = aRe + tRe;
    aIm = aIm + tIm;
  }
};

ELV_SIMD_BODY void FirstThreeStagesBody(float* re, float* im, const float* stageCos, const float* stageSin,
                      std::size_t m) {
  using V = Lanes<8>::Vec;
  // Stage c uses the twiddles at stageCos[c ...]; lanes repeat them per group.
  const float c1 = stageCos[1];
  const float s1 = stageSin[1];
  const V w1Re = {c1, c1, c1, c1, c1, c1, c1, c1};
  const V w1Im = {s1, s1, s1, s1, s1, s1, s1, s1};
  const V w2Re = {stageCos[2], stageCos[3], stageCos[2], stageCos[3],
                  stageCos[2], stageCos[3], stageCos[2], stageCos[3]};
  const float s21 = stageSin[2];
  const float s22 = stageSin[3];
  const V w2Im = {s21, s22, s21, s22, s21, s22, s21, s22};
  const V w4Re = {stageCos[4], stageCos[5], stageCos[6], stageCos[7],
                  stageCos[4], stageCos[5], stageCos[6], stageCos[7]};
  const float s41 = stageSin[4];
  const float s42 = stageSin[5];
  const float s43 = stageSin[6];
  const float s44 = stageSin[7];
  const V w4Im = {s41, s42, s43, s44, s41, s42, s43, s44};
  for (std::size_t b = 0; b < m; b += 16) {
    V x0 = LoadLanes<8>(re + b);
    V x1 = LoadLanes<8>(re + b + 8);
    V y0 = LoadLanes<8>(im + b);
    V y1 = LoadLanes<8>(im + b + 8);
    V pRe, pIm, qRe, qIm;
    // Half-size 1: a = even elements, b = odd elements.
    pRe = ELV_SHUFFLE2(x0, x1, 0, 2, 4, 6, 8, 10, 12, 14);
    pIm = ELV_SHUFFLE2(y0, y1, 0, 2, 4, 6, 8, 10, 12, 14);
    NarrowStage::Butterfly(pRe, pIm, ELV_SHUFFLE2(x0, x1, 1, 3, 5, 7, 9, 11, 13, 15),
                           ELV_SHUFFLE2(y0, y1, 1, 3, 5, 7, 9, 11, 13, 15), w1Re, w1Im, qRe, qIm);
    x0 = ELV_SHUFFLE2(pRe, qRe, 0, 8, 1, 9, 2, 10, 3, 11);
    x1 = ELV_SHUFFLE2(pRe, qRe, 4, 12, 5, 13, 6, 14, 7, 15);
    y0 = ELV_SHUFFLE2(pIm, qIm, 0, 8, 1, 9, 2, 10, 3, 11);
    y1 = ELV_SHUFFLE2(pIm, qIm, 4, 12, 5, 13, 6, 14, 7, 15);
    // Half-size 2.
    pRe = ELV_SHUFFLE2(x0, x1, 0, 1, 4, 5, 8, 9, 12, 13);
    pIm = ELV_SHUFFLE2(y0, y1, 0, 1, 4, 5, 8, 9, 12, 13);
    NarrowStage::Butterfly(pRe, pIm, ELV_SHUFFLE2(x0, x1, 2, 3, 6, 7, 10, 11, 14, 15),
                           ELV_SHUFFLE2(y0, y1, 2, 3, 6, 7, 10, 11, 14, 15), w2Re, w2Im, qRe, qIm);
    x0 = ELV_SHUFFLE2(pRe, qRe, 0, 1, 8, 9, 2, 3, 10, 11);
    x1 = ELV_SHUFFLE2(pRe, qRe, 4, 5, 12, 13, 6, 7, 14, 15);
    y0 = ELV_SHUFFLE2(pIm, qIm, 0, 1, 8, 9, 2, 3, 10, 11);
    y1 = ELV_SHUFFLE2(pIm, qIm, 4, 5, 12, 13, 6, 7, 14, 15);
    // Half-size 4.
    pRe = ELV_SHUFFLE2(x0, x1, 0, 1, 2, 3, 8, 9, 10, 11);
    pIm = ELV_SHUFFLE2(y0, y1, 0, 1, 2, 3, 8, 9, 10, 11);
    NarrowStage::Butterfly(pRe, pIm, ELV_SHUFFLE2(x0, x1, 4, 5, 6, 7, 12, 13, 14, 15),
                           ELV_SHUFFLE2(y0, y1, 4, 5, 6, 7, 12, 13, 14, 15), w4Re, w4Im, qRe, qIm);
    StoreLanes<8>(re + b, ELV_SHUFFLE2(pRe, qRe, 0, 1, 2, 3, 8, 9, 10, 11));
    StoreLanes<8>(re + b + 8, ELV_SHUFFLE2(pRe, qRe, 4, 5, 6, 7, 12, 13, 14, 15));
    StoreLanes<8>(im + b, ELV_SHUFFLE2(pIm, qIm, 0, 1, 2, 3, 8, 9, 10, 11));
    StoreLanes<8>(im + b + 8, ELV_SHUFFLE2(pIm, qIm, 4, 5, 6, 7, 12, 13, 14, 15));
  }
}
ELV_SIMD_FUNCTION(void, FirstThreeStages, (float* re, float* im, const float* stageCos, const float* stageSin, std::size_t m),
                  (re, im, stageCos, stageSin, m))

// Eight butterflies i = p ... p+7 of the last stage (half-size c, twiddle step 1): a = work[i],
// b = work[i + c], t = w b; lo = a + t (element i), hi = a - t (element i + c).
inline __attribute__((always_inline)) void LastStageButterflies(const float* re, const float* im, const float* wr,
                                                                const float* wi, std::size_t c, std::size_t p,
                                                                Lanes<8>::Vec& loRe, Lanes<8>::Vec& loIm,
                                                                Lanes<8>::Vec& hiRe, Lanes<8>::Vec& hiIm) {
  using V = Lanes<8>::Vec;
  const V wRe = LoadLanes<8>(wr + p);
  const V wIm = LoadLanes<8>(wi + p);
  const V xRe = LoadLanes<8>(re + c + p);
  const V xIm = LoadLanes<8>(im + c + p);
  const V tRe = wRe * xRe - wIm * xIm;
  const V tIm = wRe * xIm + wIm * xRe;
  const V yRe = LoadLanes<8>(re + p);
  const V yIm = LoadLanes<8>(im + p);
  hiRe = yRe - tRe;
  hiIm = yIm - tIm;
  loRe = yRe + tRe;
  loIm = yIm + tIm;
}

// The last stage (half-size c = m/2) fused with the split, for bins 1 ... m-1 except c. The
// last stage's butterfly i gives Z[i] (lo) and Z[i + c] (hi). Butterfly blocks P = [k, k+8)
// and Q = [c-k-7, c-k+1) together hold every Z that the bins k ... k+7, their mirrors
// m-k-7 ... m-k, c+k ... c+k+7 and c-k-7 ... c-k need, so each butterfly is computed once
// (the middle block twice, with the same values) and the stage never goes back to memory.
// Each bin's split is the usual one: with A = Z[k], B = Z[m-k], c = cos[k], s = sin[k],
// g = (A.im + B.im)/2, h = -(A.re - B.re)/2, X[k] = ((A.re + B.re)/2 + c g - s h,
// (A.im - B.im)/2 + c h + s g), lanes holding consecutive bins.
struct SplitLanes {
  using V = Lanes<8>::Vec;

  // The halves swapped, then each half reversed in place: two cheap shuffles, where the compiler
  // would otherwise merge them into one full permutation that is slower on some processors. The
  // empty statement between them keeps the two apart (wide vector registers only).
  template <SimdLevel kLevel>
  static inline __attribute__((always_inline)) V Reverse(const V& v) {
    V swapped = ELV_SHUFFLE2(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    if constexpr (kLevel >= SimdLevel::kAvx) {
      __asm__("" : "+x"(swapped));
    }
    return ELV_SHUFFLE2(swapped, swapped, 3, 2, 1, 0, 7, 6, 5, 4);
  }

  static inline __attribute__((always_inline)) void Butterflies(const float* re, const float* im, const float* wr,
                                                                const float* wi, std::size_t c, std::size_t p, V& loRe,
                                                                V& loIm, V& hiRe, V& hiIm) {
    LastStageButterflies(re, im, wr, wi, c, p, loRe, loIm, hiRe, hiIm);
  }

  static inline __attribute__((always_inline)) void Split(const V& aRe, const V& aIm, const V& bRe, const V& bIm, const float* cosT,
                                      const float* sinT, std::size_t k, float* outRe, float* outIm) {
    const V c = LoadLanes<8>(cosT + k);
    const V s = LoadLanes<8>(sinT + k);
    const V g = (aIm + bIm) * 0.5f;
    const V h = (aRe - bRe) * -0.5f;
    StoreLanes<8>(outRe + k, (aRe + bRe) * 0.5f + c * g - s * h);
    StoreLanes<8>(outIm + k, (aIm - bIm) * 0.5f + c * h + s * g);
  }
};

ELV_SIMD_BODY void LastStageSplitForwardBody(const float* re, const float* im, const float* wr, const float* wi,
                                             const float* cosT, const float* sinT, std::size_t m, float* outRe,
                                             float* outIm) {
  using V = SplitLanes::V;
  const std::size_t c = m / 2;
  for (std::size_t k = 1; k < c / 2; k += 8) {
    const std::size_t q = c - k - 7;
    V pLoRe, pLoIm, pHiRe, pHiIm, qLoRe, qLoIm, qHiRe, qHiIm;
    SplitLanes::Butterflies(re, im, wr, wi, c, k, pLoRe, pLoIm, pHiRe, pHiIm);
    SplitLanes::Butterflies(re, im, wr, wi, c, q, qLoRe, qLoIm, qHiRe, qHiIm);
    const auto reverse = SplitLanes::Reverse<kLevel>;
    SplitLanes::Split(pLoRe, pLoIm, reverse(qHiRe), reverse(qHiIm), cosT, sinT, k, outRe, outIm);
    SplitLanes::Split(qHiRe, qHiIm, reverse(pLoRe), reverse(pLoIm), cosT, sinT, m - k - 7, outRe, outIm);
    SplitLanes::Split(pHiRe, pHiIm, reverse(qLoRe), reverse(qLoIm), cosT, sinT, c + k, outRe, outIm);
    SplitLanes::Split(qLoRe, qLoIm, reverse(pHiRe), reverse(pHiIm), cosT, sinT, q, outRe, outIm);
  }
}
ELV_SIMD_FUNCTION(void, LastStageSplitForward,
                  (const float* re, const float* im, const float* wr, const float* wi, const float* cosT,
                   const float* sinT, std::size_t m, float* outRe, float* outIm),
                  (re, im, wr, wi, cosT, sinT, m, outRe, outIm))

// The inverse's merge of bins i and m-i for i = 0 ... m-1, in natural order: with
// P = X[i], Q = X[m-i], c = cos[i], s = -sin[i], l = (P.re - Q.re)/2, n = (P.im + Q.im)/2,
// the value i is ((P.re + Q.re)/2 - (s l + c n), c l - s n + (P.im - Q.im)/2); for i = 0,
// Q = X[m] and both imaginary parts count as 0. Blocks of eight from 0 on, so that the
// stores are aligned.
ELV_SIMD_BODY void MergeInverseBody(const float* inRe, const float* inIm, const float* cosT, const float* sinT,
                                    std::size_t m, float* outRe, float* outIm) {
  using V = Lanes<8>::Vec;
  for (std::size_t i = 0; i < m; i += 8) {
    const V pRe = LoadLanes<8>(inRe + i);
    V pIm = LoadLanes<8>(inIm + i);
    const V mirRe = LoadLanes<8>(inRe + m - i - 7);
    const V mirIm = LoadLanes<8>(inIm + m - i - 7);
    const V qRe = ELV_SHUFFLE2(mirRe, mirRe, 7, 6, 5, 4, 3, 2, 1, 0);
    V qIm = ELV_SHUFFLE2(mirIm, mirIm, 7, 6, 5, 4, 3, 2, 1, 0);
    if (i == 0) {
      pIm[0] = 0.0f;
      qIm[0] = 0.0f;
    }
    const V c = LoadLanes<8>(cosT + i);
    const V s = -LoadLanes<8>(sinT + i);
    const V l = (pRe - qRe) * 0.5f;
    const V n = (pIm + qIm) * 0.5f;
    StoreLanes<8>(outRe + i, (pRe + qRe) * 0.5f - (s * l + c * n));
    StoreLanes<8>(outIm + i, c * l - s * n + (pIm - qIm) * 0.5f);
  }
}
ELV_SIMD_FUNCTION(void, MergeInverse, (const float* inRe, const float* inIm, const float* cosT, const float* sinT, std::size_t m, float* outRe, float* outIm),
                  (inRe, inIm, cosT, sinT, m, outRe, outIm))

// The same merge for a spectrum whose imaginary parts are all +0 (not read): then n = +0, and
// c l - s n + (+0 - +0)/2 = c l + 0 for every c l (a finite, infinite or NaN c l minus a zero
// stays itself, and either zero plus +0 is +0), so only c l + 0 is computed.
ELV_SIMD_BODY void MergeInverseOfRealBody(const float* inRe, const float* cosT, const float* sinT, std::size_t m,
                                          float* outRe, float* outIm) {
  using V = Lanes<8>::Vec;
  for (std::size_t i = 0; i < m; i += 8) {
    const V pRe = LoadLanes<8>(inRe + i);
    const V mirRe = LoadLanes<8>(inRe + m - i - 7);
    const V qRe = ELV_SHUFFLE2(mirRe, mirRe, 7, 6, 5, 4, 3, 2, 1, 0);
    const V c = LoadLanes<8>(cosT + i);
    const V s = -LoadLanes<8>(sinT + i);
    const V l = (pRe - qRe) * 0.5f;
    const V zero = {};
    StoreLanes<8>(outRe + i, (pRe + qRe) * 0.5f - (s * l + c * zero));
    StoreLanes<8>(outIm + i, c * l + zero);
  }
}
ELV_SIMD_FUNCTION(void, MergeInverseOfReal,
                  (const float* inRe, const float* cosT, const float* sinT, std::size_t m, float* outRe,
                   float* outIm),
                  (inRe, cosT, sinT, m, outRe, outIm))

// The last stage (half-size m/2, one butterfly per element pair i, i + m/2) fused with the
// scaled interleaving of the output: the same butterflies, then output[2j] = re[j] * scale
// and output[2j+1] = im[j] * scale, without writing the stage back to the work array. With
// lowOnly only the butterflies i < m/4 run and only their a + t halves, which give
// output[0 ... m/2-1].
ELV_SIMD_BODY void LastStageInterleaveScaledBody(const float* re, const float* im, const float* wr,
                                                 const float* wi, std::size_t m, float scale, bool lowOnly,
                                                 float* output) {
  using V = Lanes<8>::Vec;
  const std::size_t c = m / 2;
  const std::size_t count = lowOnly ? c / 2 : c;
  for (std::size_t i = 0; i < count; i += 8) {
    V lo[2], hi[2];
    LastStageButterflies(re, im, wr, wi, c, i, lo[0], lo[1], hi[0], hi[1]);
    const V loRe = lo[0] * scale;
    const V loIm = lo[1] * scale;
    StoreLanes<8>(output + 2 * i, ELV_SHUFFLE2(loRe, loIm, 0, 8, 1, 9, 2, 10, 3, 11));
    StoreLanes<8>(output + 2 * i + 8, ELV_SHUFFLE2(loRe, loIm, 4, 12, 5, 13, 6, 14, 7, 15));
    if (!lowOnly) {
      const V hiRe = hi[0] * scale;
      const V hiIm = hi[1] * scale;
      StoreLanes<8>(output + 2 * (c + i), ELV_SHUFFLE2(hiRe, hiIm, 0, 8, 1, 9, 2, 10, 3, 11));
      StoreLanes<8>(output + 2 * (c + i) + 8, ELV_SHUFFLE2(hiRe, hiIm, 4, 12, 5, 13, 6, 14, 7, 15));
    }
  }
}
ELV_SIMD_FUNCTION(void, LastStageInterleaveScaled,
                  (const float* re, const float* im, const float* wr, const float* wi, std::size_t m,
                   float scale, bool lowOnly, float* output),
                  (re, im, wr, wi, m, scale, lowOnly, output))

// The bit-reversal reordering fused with the first three stages. The work
// array's groups of eight (g = 8u ... 8u+7) are the butterfly groups of those
// stages; work[8u + t] = source[rev(8u + t)] = source[rev3(t) * m/8 + rev(8u)].
// Eight groups whose rev(8u) are consecutive sit side by side in the lanes, so
// each of the eight inputs t is one contiguous load, the stages are lane-wise
// (each group computes exactly its scalar butterflies), and an 8x8 transpose
// puts every group back in place.
struct Transposed8 {
  using V = Lanes<8>::Vec;

  // One scalar twiddle serves all eight lanes, since every lane is a different group at the same
  // position. b is written before a, while a still holds its old value.
  static void Butterfly(V& a, V& ai, V& b, V& bi, float wr, float wi) {
    const V tr = wr * b - wi * bi;
    const V ti = wr * bi + wi * b;
    b = a - tr;
    bi = ai - ti;
    a = a + tr;
    ai = ai + ti;
  }

  // The same butterfly for a twiddle whose real part is exactly 1 (each stage's first one,
  // cos 0): its products 1 * b are b itself, so they are left out; the rest is unchanged.
  static void ButterflyUnitReal(V& a, V& ai, V& b, V& bi, float wi) {
    const V tr = b - wi * bi;
    const V ti = bi + wi * b;
    b = a - tr;
    bi = ai - ti;
    a = a + tr;
    ai = ai + ti;
  }

  // Three rounds gather columns in runs of two, then four, then eight. All rows are read into
  // temporaries before v is written, so the transpose can work in place.
  static void Transpose(V v[8]) {
    const V t0 = ELV_SHUFFLE2(v[0], v[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const V t1 = ELV_SHUFFLE2(v[0], v[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const V t2 = ELV_SHUFFLE2(v[2], v[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const V t3 = ELV_SHUFFLE2(v[2], v[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const V t4 = ELV_SHUFFLE2(v[4], v[5], 0, 8, 1, 9, 4, 12, 5, 13);
    const V t5 = ELV_SHUFFLE2(v[4], v[5], 2, 10, 3, 11, 6, 14, 7, 15);
    const V t6 = ELV_SHUFFLE2(v[6], v[7], 0, 8, 1, 9, 4, 12, 5, 13);
    const V t7 = ELV_SHUFFLE2(v[6], v[7], 2, 10, 3, 11, 6, 14, 7, 15);
    const V s0 = ELV_SHUFFLE2(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const V s1 = ELV_SHUFFLE2(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const V s2 = ELV_SHUFFLE2(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const V s3 = ELV_SHUFFLE2(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const V s4 = ELV_SHUFFLE2(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const V s5 = ELV_SHUFFLE2(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const V s6 = ELV_SHUFFLE2(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const V s7 = ELV_SHUFFLE2(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    v[0] = ELV_SHUFFLE2(s0, s4, 0, 1, 2, 3, 8, 9, 10, 11);
    v[4] = ELV_SHUFFLE2(s0, s4, 4, 5, 6, 7, 12, 13, 14, 15);
    v[1] = ELV_SHUFFLE2(s1, s5, 0, 1, 2, 3, 8, 9, 10, 11);
    v[5] = ELV_SHUFFLE2(s1, s5, 4, 5, 6, 7, 12, 13, 14, 15);
    v[2] = ELV_SHUFFLE2(s2, s6, 0, 1, 2, 3, 8, 9, 10, 11);
    v[6] = ELV_SHUFFLE2(s2, s6, 4, 5, 6, 7, 12, 13, 14, 15);
    v[3] = ELV_SHUFFLE2(s3, s7, 0, 1, 2, 3, 8, 9, 10, 11);
    v[7] = ELV_SHUFFLE2(s3, s7, 4, 5, 6, 7, 12, 13, 14, 15);
  }
};

// The sources that the reordering reads eight consecutive complex values at from: each
// gives them as real and imaginary vectors, in the lane order kLaneOrder (lane j holds
// value kLaneOrder[j]), which the reordering undoes when it stores the groups.

// The real input of Forward: complex values as (re, im) float pairs. One in-lane shuffle
// per vector leaves the values in the order 0 1 4 5 2 3 6 7.
struct InterleavedSource {
  static constexpr std::size_t kLaneOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  const float* x;

  // Sixteen consecutive samples split into the real and imaginary parts of eight values.
  static inline __attribute__((always_inline)) void Deinterleave(const Lanes<8>::Vec& lo, const Lanes<8>::Vec& hi,
                                                                 Lanes<8>::Vec& vr, Lanes<8>::Vec& vi) {
    vr = ELV_SHUFFLE2(lo, hi, 0, 2, 8, 10, 4, 6, 12, 14);
    vi = ELV_SHUFFLE2(lo, hi, 1, 3, 9, 11, 5, 7, 13, 15);
  }

  inline __attribute__((always_inline)) void Load(std::size_t at, Lanes<8>::Vec& vr, Lanes<8>::Vec& vi) const {
    Deinterleave(LoadLanes<8>(x + 2 * at), LoadLanes<8>(x + 2 * at + 8), vr, vi);
  }
};

// A real input windowed as it is read: sample n is ring[(start + n) mod ringSize] * window[n],
// the one product per sample that a windowing pass would write out. Sixteen samples that
// straddle the ring's end are gathered into a small array first.
struct WindowedRingSource {
  static constexpr std::size_t kLaneOrder[8] = {0, 1, 4, 5, 2, 3, 6, 7};
  const float* ring;
  std::size_t ringSize;  // at least the input's length
  std::size_t start;     // below ringSize
  const float* window;

  inline __attribute__((always_inline)) void Load(std::size_t at, Lanes<8>::Vec& vr, Lanes<8>::Vec& vi) const {
    using V = Lanes<8>::Vec;
    const std::size_t n = 2 * at;
    std::size_t pos = start + n;
    if (pos >= ringSize) {
      pos -= ringSize;
    }
    const float* x = ring + pos;
    alignas(32) float straddle[16];
    if (pos + 16 > ringSize) {
      for (std::size_t i = 0; i < 16; ++i) {
        straddle[i] = ring[pos + i < ringSize ? pos + i : pos + i - ringSize];
      }
      x = straddle;
    }
    const V lo = LoadLanes<8>(x) * LoadLanes<8>(window + n);
    const V hi = LoadLanes<8>(x + 8) * LoadLanes<8>(window + n + 8);
    InterleavedSource::Deinterleave(lo, hi, vr, vi);
  }
};

// Complex values held as separate real and imaginary arrays.
struct SplitSource {
  static constexpr std::size_t kLaneOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  const float* re;
  const float* im;

  inline __attribute__((always_inline)) void Load(std::size_t at, Lanes<8>::Vec& vr, Lanes<8>::Vec& vi) const {
    vr = LoadLanes<8>(re + at);
    vi = LoadLanes<8>(im + at);
  }
};

// One block of the reordering: the eight groups whose rev(8u) are r0 ... r0+7. With
// kOddInputsZero the inputs t = 1, 3, 5, 7 (at m/2 and above) are known to be +0: their
// stage-1 butterflies have t = w * (+0, +0) = (+0, +0) exactly (w = (1, -0) or (1, +0)),
// so a - t and a + t are computed against a zero vector without reading or multiplying.
struct FirstStagesTwiddles {
  // The first stage's twiddle is (cos 0 = 1, w1i); w2r[0] and w4r[0] are cos 0 = 1 as well, and
  // the butterflies use them without reading them.
  float w1i;
  float w2r[2], w2i[2];
  float w4r[4], w4i[4];
};

template <bool kOddInputsZero, class Source>
inline __attribute__((always_inline)) void ReorderBlock(const Source& source, const std::uint64_t* bitReverse,
                                                        std::size_t eighth, std::size_t r0,
                                                        const FirstStagesTwiddles& w, float* re, float* im) {
  using V = Lanes<8>::Vec;
  constexpr std::size_t kRev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const float w1i = w.w1i;
  const float* w2r = w.w2r;
  const float* w2i = w.w2i;
  const float* w4r = w.w4r;
  const float* w4i = w.w4i;
  // The loops over the eight vectors are unrolled so that the vectors stay in registers.
  V xr[8], xi[8];
  // Each half of the group (four inputs) through the stages with half-sizes 1 and 2 before
  // the next half is read: fewer vectors live at once.
  #pragma GCC unroll 8
  for (std::size_t g = 0; g < 8; g += 4) {
    #pragma GCC unroll 8
    for (std::size_t t = g; t < g + 4; t += 2) {
      source.Load(kRev3[t] * eighth + r0, xr[t], xi[t]);
      if constexpr (kOddInputsZero) {
        const V zero = {};
        xr[t + 1] = xr[t] - zero;
        xi[t + 1] = xi[t] - zero;
        xr[t] = xr[t] + zero;
        xi[t] = xi[t] + zero;
      } else {
        source.Load(kRev3[t + 1] * eighth + r0, xr[t + 1], xi[t + 1]);
        Transposed8::ButterflyUnitReal(xr[t], xi[t], xr[t + 1], xi[t + 1], w1i);
      }
    }
    #pragma GCC unroll 8
    for (std::size_t i = 0; i < 2; ++i) {
      if (i == 0) {
        Transposed8::ButterflyUnitReal(xr[g], xi[g], xr[g + 2], xi[g + 2], w2i[0]);
      } else {
        Transposed8::Butterfly(xr[g + i], xi[g + i], xr[g + i + 2], xi[g + i + 2], w2r[i], w2i[i]);
      }
    }
  }
  #pragma GCC unroll 8
  for (std::size_t i = 0; i < 4; ++i) {
    if (i == 0) {
      Transposed8::ButterflyUnitReal(xr[0], xi[0], xr[4], xi[4], w4i[0]);
    } else {
      Transposed8::Butterfly(xr[i], xi[i], xr[i + 4], xi[i + 4], w4r[i], w4i[i]);
    }
  }
  // Real parts out before the imaginary parts are transposed: fewer vectors live at once.
  Transposed8::Transpose(xr);
  #pragma GCC unroll 8
  for (std::size_t j = 0; j < 8; ++j) {
    StoreLanes<8>(re + 8 * bitReverse[8 * (r0 + Source::kLaneOrder[j])], xr[j]);
  }
  Transposed8::Transpose(xi);
  #pragma GCC unroll 8
  for (std::size_t j = 0; j < 8; ++j) {
    StoreLanes<8>(im + 8 * bitReverse[8 * (r0 + Source::kLaneOrder[j])], xi[j]);
  }
}

// kUpperHalfZero: the source's values from m/2 + 8 on are +0 (a real input that is +0
// above its middle sample N/2); the first block still reads them all.
template <bool kUpperHalfZero = false, class Source>
inline __attribute__((always_inline)) void ReorderAndFirstThreeStages(const Source& source,
                                                                      const std::uint64_t* bitReverse,
                                                                      std::size_t m, const float* stageCos,
                                                                      const float* stageSin, float* re,
                                                                      float* im) {
  const std::size_t eighth = m / 8;
  const FirstStagesTwiddles w = {stageSin[1], {stageCos[2], stageCos[3]}, {stageSin[2], stageSin[3]},
                                 {stageCos[4], stageCos[5], stageCos[6], stageCos[7]},
                                 {stageSin[4], stageSin[5], stageSin[6], stageSin[7]}};
  std::size_t r0 = 0;
  if constexpr (kUpperHalfZero) {
    ReorderBlock<false>(source, bitReverse, eighth, 0, w, re, im);
    r0 = 8;
  }
  for (; r0 < eighth; r0 += 8) {
    ReorderBlock<kUpperHalfZero>(source, bitReverse, eighth, r0, w, re, im);
  }
}

ELV_SIMD_BODY void ReorderInterleavedBody(const float* source, const std::uint64_t* bitReverse,
                                          std::size_t m, const float* stageCos,
                                          const float* stageSin, float* re, float* im) {
  ReorderAndFirstThreeStages(InterleavedSource{source}, bitReverse, m, stageCos, stageSin, re, im);
}

ELV_SIMD_FUNCTION(void, ReorderInterleaved,
                  (const float* source, const std::uint64_t* bitReverse, std::size_t m,
                   const float* stageCos, const float* stageSin, float* re, float* im),
                  (source, bitReverse, m, stageCos, stageSin, re, im))

ELV_SIMD_BODY void ReorderWindowedRingBody(const float* ring, std::size_t ringSize, std::size_t start,
                                          const float* window, const std::uint64_t* bitReverse, std::size_t m,
                                          const float* stageCos, const float* stageSin, float* re, float* im) {
  ReorderAndFirstThreeStages(WindowedRingSource{ring, ringSize, start, window}, bitReverse, m, stageCos, stageSin,
                             re, im);
}

ELV_SIMD_FUNCTION(void, ReorderWindowedRing,
                  (const float* ring, std::size_t ringSize, std::size_t start, const float* window,
                   const std::uint64_t* bitReverse, std::size_t m, const float* stageCos, const float* stageSin,
                   float* re, float* im),
                  (ring, ringSize, start, window, bitReverse, m, stageCos, stageSin, re, im))

ELV_SIMD_BODY void ReorderSplitBody(const float* sourceRe, const float* sourceIm, const std::uint64_t* bitReverse,
                                    std::size_t m, const float* stageCos, const float* stageSin, float* re,
                                    float* im) {
  ReorderAndFirstThreeStages(SplitSource{sourceRe, sourceIm}, bitReverse, m, stageCos, stageSin, re, im);
}

ELV_SIMD_FUNCTION(void, ReorderSplit,
                  (const float* sourceRe, const float* sourceIm, const std::uint64_t* bitReverse, std::size_t m,
                   const float* stageCos, const float* stageSin, float* re, float* im),
                  (sourceRe, sourceIm, bitReverse, m, stageCos, stageSin, re, im))

// The inverse's last stage (half-size c, twiddles wr/wi) as the source of a forward transform's
// reordering: complex value j is (y[2j], y[2j+1]) of the inverse's output y = sample * scale
// folded onto its first half, that is y[n] = sample n * scale for n = 0 and 2c and
// (sample n * scale) * 2 for n = 1 ... 2c-1, and +0 above 2c. Values 0 ... c-1 are the a + t
// halves of the last stage's butterflies; value c is (sample 2c * scale, +0), sample 2c being
// the real part of the a - t half of butterfly 0; the values above c are (+0, +0).
struct FoldedInverseSource {
  static constexpr std::size_t kLaneOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  const float* re;
  const float* im;
  const float* wr;
  const float* wi;
  std::size_t c;
  float scale;
  float middle;  // y[2c]

  inline __attribute__((always_inline)) void Load(std::size_t at, Lanes<8>::Vec& vr, Lanes<8>::Vec& vi) const {
    using V = Lanes<8>::Vec;
    if (at >= c) {
      vr = V{};
      vi = V{};
      if (at == c) {
        vr[0] = middle;
      }
      return;
    }
    V loRe, loIm, hiRe, hiIm;
    LastStageButterflies(re, im, wr, wi, c, at, loRe, loIm, hiRe, hiIm);
    const V scaledRe = loRe * scale;
    const V scaledIm = loIm * scale;
    vr = scaledRe * 2.0f;
    vi = scaledIm * 2.0f;
    if (at == 0) {
      vr[0] = scaledRe[0];
    }
  }
};

// The last stage of an inverse of m complex values on re/im, folded (FoldedInverseSource),
// then reordered into a forward transform of m complex values with its first three stages, in
// outRe/outIm.
ELV_SIMD_BODY void ReorderFoldedInverseBody(const float* re, const float* im, const float* wr, const float* wi,
                                            float scale, const std::uint64_t* bitReverse, std::size_t m,
                                            const float* stageCos, const float* stageSin, float* outRe,
                                            float* outIm) {
  const std::size_t c = m / 2;
  const float tRe = wr[0] * re[c] - wi[0] * im[c];
  const FoldedInverseSource source{re, im, wr, wi, c, scale, (re[0] - tRe) * scale};
  ReorderAndFirstThreeStages<true>(source, bitReverse, m, stageCos, stageSin, outRe, outIm);
}

ELV_SIMD_FUNCTION(void, ReorderFoldedInverse,
                  (const float* re, const float* im, const float* wr, const float* wi, float scale,
                   const std::uint64_t* bitReverse, std::size_t m, const float* stageCos, const float* stageSin,
                   float* outRe, float* outIm),
                  (re, im, wr, wi, scale, bitReverse, m, stageCos, stageSin, outRe, outIm))

constexpr std::size_t Log2Of(std::size_t n) {
  std::size_t bits = 0;
  while ((std::size_t{1} << bits) < n) {
    ++bits;
  }
  return bits;
}

}  // namespace

template <std::size_t N>
void RealFftBase<N>::Init() {
  constexpr std::size_t bits = Log2Of(kHalf);
  for (std::size_t m = 0; m < kHalf; ++m) {
    std::uint64_t reversed = 0;
    for (std::size_t b = 0; b < bits; ++b) {
      if ((m >> b) & 1u) {
        reversed |= std::uint64_t{1} << (bits - 1 - b);
      }
    }
    mBitReverse[m] = reversed;
  }
  const double step = -2.0 * 3.14159265358979323846 * (1.0 / static_cast<double>(N));
  for (std::size_t j = 0; j < kHalf; ++j) {
    mCos[j] = static_cast<float>(std::cos(static_cast<double>(j) * step));
    mSin[j] = static_cast<float>(std::sin(static_cast<double>(j) * step));
  }
  for (std::size_t c = 1; c < kHalf; c *= 2) {
    const std::size_t d = kHalf / (2 * c);
    for (std::size_t i = 0; i < c; ++i) {
      mStageCos[c + i] = mCos[2 * d * i];
      mStageSin[c + i] = mSin[2 * d * i];
      mStageSinInverse[c + i] = -mSin[2 * d * i];
    }
  }
  mWorkRe.fill(0.0f);
  mWorkIm.fill(0.0f);
}

template <std::size_t N>
void RealFftBase<N>::Transform(bool inverse) {
  static_assert(kHalf % 16 == 0, "the first three stages work on blocks of 16");
  const float* stageSin = StageSin(inverse);
  FirstThreeStages(mWorkRe.data(), mWorkIm.data(), mStageCos.data(), stageSin, kHalf);
  const std::size_t c = StagesBeforeLast(mWorkRe.data(), mWorkIm.data(), stageSin);
  if (c < kHalf) {
    ButterflyStageWide(mWorkRe.data(), mWorkIm.data(), mStageCos.data() + c, stageSin + c, kHalf, c);
  }
}

template <std::size_t N>
std::size_t RealFftBase<N>::StagesBeforeLast(float* re, float* im, const float* stageSin, std::size_t pairs) {
  std::size_t c = 8;
  for (std::size_t done = 0; 2 * c < kHalf && done < pairs; c *= 4, ++done) {
    ButterflyStagePair(re, im, mStageCos.data(), stageSin, kHalf, c);
  }
  return c;
}

template <std::size_t N>
void RealFftBase<N>::Forward(const float* input, float* outRe, float* outIm) {
  static_assert(kHalf % 64 == 0, "the reordering works on eight groups of eight");
  ReorderInterleaved(input, mBitReverse.data(), kHalf, mStageCos.data(), StageSin(false), mWorkRe.data(),
                     mWorkIm.data());
  ForwardAfterReordering(outRe, outIm);
}

template <std::size_t N>
void RealFftBase<N>::ForwardOfWindowedRing(const float* ring, std::size_t ringSize, std::size_t start,
                                           const float* window, float* outRe, float* outIm) {
  ReorderWindowedRing(ring, ringSize, start % ringSize, window, mBitReverse.data(), kHalf, mStageCos.data(),
                      StageSin(false), mWorkRe.data(), mWorkIm.data());
  ForwardAfterReordering(outRe, outIm);
}

template <std::size_t N>
void RealFftBase<N>::ForwardAfterReordering(float* outRe, float* outIm) {
  const float* stageSin = StageSin(false);
  // The stages from half-size 8 on; the last one is a single stage (for both sizes), done
  // together with the split except for its butterfly 0, which gives Z[0] and Z[M/2].
  const std::size_t c = StagesBeforeLast(mWorkRe.data(), mWorkIm.data(), stageSin);
  static_assert(kHalf == 1024 || kHalf == 256, "the last stage of the forward transform is a single one");
  const float* wr = mStageCos.data() + c;
  const float* wi = stageSin + c;
  LastStageSplitForward(mWorkRe.data(), mWorkIm.data(), wr, wi, mCos.data(), mSin.data(), kHalf, outRe, outIm);
  {
    const float* re = mWorkRe.data();
    const float* im = mWorkIm.data();
    const float wRe = wr[0];
    const float wIm = wi[0];
    const float tRe = wRe * re[c] - wIm * im[c];
    const float tIm = wRe * im[c] + wIm * re[c];
    const float z0Re = re[0] + tRe, z0Im = im[0] + tIm;  // Z[0]
    const float zcRe = re[0] - tRe, zcIm = im[0] - tIm;  // Z[M/2], its own mirror
    outRe[0] = z0Re + z0Im;
    outIm[0] = 0.0f;
    outRe[kHalf] = z0Re - z0Im;
    outIm[kHalf] = 0.0f;
    const float g = (zcIm + zcIm) * 0.5f;
    const float h = (zcRe - zcRe) * -0.5f;
    outRe[c] = (zcRe + zcRe) * 0.5f + mCos[c] * g - mSin[c] * h;
    outIm[c] = (zcIm - zcIm) * 0.5f + mCos[c] * h + mSin[c] * g;
  }
}

void RealFft2048::Inverse(const float* inRe, const float* inIm, float* output) {
  InverseOf(inRe, inIm, false, output);
}

void RealFft2048::InverseFirstQuarter(const float* inRe, const float* inIm, float* output) {
  InverseOf(inRe, inIm, true, output);
}

void RealFft2048::InverseOf(const float* inRe, const float* inIm, bool firstQuarter, float* output) {
  // The bins merged in natural order first, then reordered into the transform.
  float* mergedRe = mMergedRe.data();
  float* mergedIm = mMergedIm.data();
  MergeInverse(inRe, inIm, mCos.data(), mSin.data(), kHalf, mergedRe, mergedIm);
  ReorderSplit(mergedRe, mergedIm, mBitReverse.data(), kHalf, mStageCos.data(), StageSin(true), mWorkRe.data(),
               mWorkIm.data());
  // With 1024 points: the pairs of stages 8/16, 32/64 and 128/256, then the single last
  // stage 512 together with the scaled interleaving of the output. For the first quarter:
  // output[0 ... 511] are the work array's elements 0 ... 255 after the last stage, that is
  // the a + t halves of its butterflies 0 ... 255, whose inputs are the a + t halves of the
  // stage before.
  static_assert(kHalf == 1024, "the inverse ends in a pair of stages and a single one");
  const float* stageSin = StageSin(true);
  StagesBeforeLast(mWorkRe.data(), mWorkIm.data(), stageSin, 2);
  if (firstQuarter) {
    ButterflyStagePairLow(mWorkRe.data(), mWorkIm.data(), mStageCos.data(), stageSin, kHalf, kHalf / 8);
  } else {
    ButterflyStagePair(mWorkRe.data(), mWorkIm.data(), mStageCos.data(), stageSin, kHalf, kHalf / 8);
  }
  LastStageInterleaveScaled(mWorkRe.data(), mWorkIm.data(), mStageCos.data() + kHalf / 2,
                            stageSin + kHalf / 2, kHalf, 1.0f / static_cast<float>(kHalf), firstQuarter, output);
}

void RealFft2048::ForwardOfRealFolded(const float* inRe, float* outRe, float* outIm) {
  // The inverse runs in the merge arrays, so that its last stage can feed the forward's
  // reordering into the work arrays: the merged bins in the work arrays, reordered into the
  // merge arrays, the pairs of stages 8/16, 32/64 and 128/256 there.
  float* re = mMergedRe.data();
  float* im = mMergedIm.data();
  const float* inverseSin = StageSin(true);
  MergeInverseOfReal(inRe, mCos.data(), mSin.data(), kHalf, mWorkRe.data(), mWorkIm.data());
  ReorderSplit(mWorkRe.data(), mWorkIm.data(), mBitReverse.data(), kHalf, mStageCos.data(), inverseSin, re, im);
  static_assert(kHalf == 1024, "the inverse ends in three pairs of stages and a single one");
  StagesBeforeLast(re, im, inverseSin);
  ReorderFoldedInverse(re, im, mStageCos.data() + kHalf / 2, inverseSin + kHalf / 2, 1.0f / static_cast<float>(kHalf),
                       mBitReverse.data(), kHalf, mStageCos.data(), StageSin(false), mWorkRe.data(), mWorkIm.data());
  ForwardAfterReordering(outRe, outIm);
}

// The member bodies live in this source file, so each size in use needs an instantiation here to
// match the extern declarations in the header. A further size must be a power of two whose half is
// a multiple of 64.
template class RealFftBase<2048>;
template class RealFftBase<512>;

}  // namespace elvarossine::dsp
