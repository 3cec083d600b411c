// Kernel design of the smoother engine: the smoothed attenuation becomes the log
// magnitude of a minimum-phase filter by the homomorphic method (real cepstrum,
// folded onto positive quefrencies), which InstallKernel turns into 512 taps.

#include <algorithm>
#include <cmath>

#include "dsp/SimdLanes.h"
#include "dsp/SmootherEngine.h"
#include "dsp/SmootherMath.h"

namespace elvarossine::dsp {

namespace {

constexpr std::size_t kTaperStart = kKernelTaps - kKernelTaperLength;
constexpr long kLastBin = static_cast<long>(kSmootherLongBins) - 1;

// s(k) = sum over j = -w ... w, ascending, of (w + 1 - |j|) * a[clamp(k + j)],
// divided by (w + 1)^2; w = halfWidth[k].
float SmoothBin(const float* a, long k, long w) {
  float sum = 0.0f;
  for (long j = -w; j <= w; ++j) {
    const long at = std::clamp(k + j, 0L, kLastBin);
    sum += static_cast<float>(w + 1 - std::labs(j)) * a[at];
  }
  return sum / static_cast<float>((w + 1) * (w + 1));
}

// Eight neighbouring bins with the same half width and no clamping run side by
// side, each lane with the scalar sum's operations in the scalar order.
ELV_SIMD_CLONES
void SmoothAcrossBins(const float* a, const std::int32_t* halfWidth, float* out) {
  using V = Lanes<8>::Vec;
  long k = 0;
  while (k < static_cast<long>(kSmootherLongBins)) {
    const long w = halfWidth[k];
    bool side = k >= w && k + 7 + w <= kLastBin;
    for (long lane = 1; side && lane < 8; ++lane) {
      side = halfWidth[k + lane] == w;
    }
    if (!side) {
      out[k] = SmoothBin(a, k, w);
      ++k;
      continue;
    }
    V sum = {};
    for (long j = -w; j <= w; ++j) {
      sum += static_cast<float>(w + 1 - std::labs(j)) * LanesAt<8>(a + k + j);
    }
    LanesAt<8>(out + k) = sum / static_cast<float>((w + 1) * (w + 1));
    k += 8;
  }
}

}  // namespace

void BuildKernelTaper(float* taper) {
  constexpr float pi = 3.1415927f;
  for (std::size_t i = 0; i < kKernelTaperLength; ++i) {
    taper[i] = 0.5f + 0.5f * std::cos(static_cast<float>(i) * (1.0f / 128.0f) * pi);
  }
}

void SmootherEngine::DesignKernel() {
  SmoothAcrossBins(mAttenuation.data(), mSmoothHalfWidth.data(), mSmoothedAttenuation.data());

  const float dbToNeper = static_cast<float>(std::log(10.0) / 20.0);
  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    mLogMagnitude[k] = -std::max(0.0f, mSmoothedAttenuation[k]) * dbToNeper;
    mZeroImag[k] = 0.0f;
  }
  mFftDesign.Inverse(mLogMagnitude.data(), mZeroImag.data(), mCepstrum.data());

  constexpr std::size_t half = kSmootherLongSize / 2;
  mFoldedCepstrum[0] = mCepstrum[0];
  for (std::size_t n = 1; n < half; ++n) {
    mFoldedCepstrum[n] = 2.0f * mCepstrum[n];
  }
  mFoldedCepstrum[half] = mCepstrum[half];
  std::fill(mFoldedCepstrum.begin() + half + 1, mFoldedCepstrum.end(), 0.0f);

  mFftDesign.Forward(mFoldedCepstrum.data(), mMinPhaseLogMag.data(), mMinPhasePhase.data());
}

void SmootherEngine::InstallKernel() {
  mPrevKernel = mKernel;
  mPrevKernelIsIdentity = mKernelIsIdentity;
  if (mQuiet) {
    if (!mKernelIsIdentity) {
      SetIdentityKernel(mKernel.data());
    }
    mKernelIsIdentity = true;
    return;
  }

  PolarToRect(mMinPhaseLogMag.data(), mMinPhasePhase.data(), mSpectrumRe.data(),
              mSpectrumIm.data(), kSmootherLongBins);
  mFftDesign.Inverse(mSpectrumRe.data(), mSpectrumIm.data(), mImpulse.data());

  bool finite = true;
  for (std::size_t l = 0; l < kKernelTaps; ++l) {
    float v = mImpulse[l];
    if (l >= kTaperStart) {
      v = v * mTaper[l - kTaperStart];
    }
    finite = finite && std::isfinite(v);
    mKernel[kKernelTaps - 1 - l] = v;
  }
  if (!finite) {
    SetIdentityKernel(mKernel.data());
  }
  mKernelIsIdentity = false;
}

}  // namespace elvarossine::dsp
