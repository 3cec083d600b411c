#include "dsp/RealFft.h"

#include <cmath>

#include "dsp/SimdLanes.h"

namespace elvarossine::dsp {

namespace {

// One stage of the complex transform for half-sizes of at least 8: the
// butterflies of a stage are independent, so eight run side by side, each with
// exactly the operations of the scalar butterfly.
ELV_SIMD_CLONES
void ButterflyStageWide(float* re, float* im, const float* wr, const float* wi, std::size_t m,
                        std::size_t c, float s) {
  using V = Lanes<8>::Vec;
  for (std::size_t g = 0; g < m; g += 2 * c) {
    float* aRe = re + g;
    float* aIm = im + g;
    float* bRe = re + g + c;
    float* bIm = im + g + c;
    for (std::size_t i = 0; i < c; i += 8) {
      const V wRe = LanesAt<8>(wr + i);
      const V wIm = s * LanesAt<8>(wi + i);
      const V xRe = LanesAt<8>(bRe + i);
      const V xIm = LanesAt<8>(bIm + i);
      const V tRe = wRe * xRe - wIm * xIm;
      const V tIm = wRe * xIm + wIm * xRe;
      const V yRe = LanesAt<8>(aRe + i);
      const V yIm = LanesAt<8>(aIm + i);
      LanesAt<8>(bRe + i) = yRe - tRe;
      LanesAt<8>(bIm + i) = yIm - tIm;
      LanesAt<8>(aRe + i) = yRe + tRe;
      LanesAt<8>(aIm + i) = yIm + tIm;
    }
  }
}

void ButterflyStageNarrow(float* re, float* im, const float* wr, const float* wi, std::size_t m,
                          std::size_t c, float s) {
  for (std::size_t g = 0; g < m; g += 2 * c) {
    for (std::size_t i = 0; i < c; ++i) {
      const float wRe = wr[i];
      const float wIm = s * wi[i];
      const float xRe = re[g + i + c];
      const float xIm = im[g + i + c];
      const float tRe = wRe * xRe - wIm * xIm;
      const float tIm = wRe * xIm + wIm * xRe;
      const float yRe = re[g + i];
      const float yIm = im[g + i];
      re[g + i + c] = yRe - tRe;
      im[g + i + c] = yIm - tIm;
      re[g + i] = yRe + tRe;
      im[g + i] = yIm + tIm;
    }
  }
}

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
      mStageCos[c - 1 + i] = mCos[2 * d * i];
      mStageSin[c - 1 + i] = mSin[2 * d * i];
    }
  }
  mWorkRe.fill(0.0f);
  mWorkIm.fill(0.0f);
}

template <std::size_t N>
void RealFftBase<N>::Transform(bool inverse) {
  const float s = inverse ? -1.0f : 1.0f;
  float* re = mWorkRe.data();
  float* im = mWorkIm.data();
  for (std::size_t c = 1; c < kHalf; c *= 2) {
    const float* wr = mStageCos.data() + (c - 1);
    const float* wi = mStageSin.data() + (c - 1);
    if (c >= 8) {
      ButterflyStageWide(re, im, wr, wi, kHalf, c, s);
    } else {
      ButterflyStageNarrow(re, im, wr, wi, kHalf, c, s);
    }
  }
}

template <std::size_t N>
void RealFftBase<N>::Forward(const float* input, float* outRe, float* outIm) {
  for (std::size_t m = 0; m < kHalf; ++m) {
    const std::size_t n = static_cast<std::size_t>(mBitReverse[m]);
    mWorkRe[m] = input[2 * n];
    mWorkIm[m] = input[2 * n + 1];
  }
  Transform(false);
  const float* zRe = mWorkRe.data();
  const float* zIm = mWorkIm.data();
  outRe[0] = zRe[0] + zIm[0];
  outIm[0] = 0.0f;
  outRe[kHalf] = zRe[0] - zIm[0];
  outIm[kHalf] = 0.0f;
  for (std::size_t k = 1; k < kHalf; ++k) {
    const float aRe = zRe[k];
    const float aIm = zIm[k];
    const float bRe = zRe[kHalf - k];
    const float bIm = zIm[kHalf - k];
    const float c = mCos[k];
    const float s = mSin[k];
    const float g = (aIm + bIm) * 0.5f;
    const float h = (aRe - bRe) * -0.5f;
    outRe[k] = (aRe + bRe) * 0.5f + c * g - s * h;
    outIm[k] = (aIm - bIm) * 0.5f + c * h + s * g;
  }
}

void RealFft2048::Inverse(const float* inRe, const float* inIm, float* output) {
  for (std::size_t i = 0; i < kHalf; ++i) {
    const float pRe = inRe[i];
    const float qRe = inRe[kHalf - i];
    const float pIm = i == 0 ? 0.0f : inIm[i];
    const float qIm = i == 0 ? 0.0f : inIm[kHalf - i];
    const float c = mCos[i];
    const float s = -mSin[i];
    const float l = (pRe - qRe) * 0.5f;
    const float m = (pIm + qIm) * 0.5f;
    const std::size_t at = static_cast<std::size_t>(mBitReverse[i]);
    mWorkRe[at] = (pRe + qRe) * 0.5f - (s * l + c * m);
    mWorkIm[at] = c * l - s * m + (pIm - qIm) * 0.5f;
  }
  Transform(true);
  constexpr float scale = 1.0f / static_cast<float>(kHalf);
  for (std::size_t m = 0; m < kHalf; ++m) {
    output[2 * m] = mWorkRe[m] * scale;
    output[2 * m + 1] = mWorkIm[m] * scale;
  }
}

template class RealFftBase<2048>;
template class RealFftBase<512>;

}  // namespace elvarossine::dsp
