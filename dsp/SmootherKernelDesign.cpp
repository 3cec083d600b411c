// Kernel design of the smoother engine: the smoothed attenuation becomes the log
// magnitude of a minimum-phase filter by the homomorphic method (real cepstrum,
// folded onto positive quefrencies), which InstallKernel turns into 512 taps.

#include <algorithm>
#include <cmath>

#include "dsp/SmootherEngine.h"

namespace elvarossine::dsp {

namespace {

constexpr std::size_t kTaperStart = 384;
constexpr float kPi = 3.1415927f;

}  // namespace

void SmootherEngine::DesignKernel() {
  constexpr long last = static_cast<long>(kSmootherLongBins) - 1;
  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    const long w = mSmoothHalfWidth[k];
    float sum = 0.0f;
    for (long j = -w; j <= w; ++j) {
      const long at = std::clamp(static_cast<long>(k) + j, 0L, last);
      sum += static_cast<float>(w + 1 - std::labs(j)) * mAttenuation[static_cast<std::size_t>(at)];
    }
    mSmoothedAttenuation[k] = sum / static_cast<float>((w + 1) * (w + 1));
  }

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

  for (std::size_t k = 0; k < kSmootherLongBins; ++k) {
    const float r = std::exp(mMinPhaseLogMag[k]);
    const float phase = mMinPhasePhase[k];
    mSpectrumRe[k] = r * std::cos(phase);
    mSpectrumIm[k] = r * std::sin(phase);
  }
  mFftDesign.Inverse(mSpectrumRe.data(), mSpectrumIm.data(), mImpulse.data());

  bool finite = true;
  for (std::size_t l = 0; l < kKernelTaps; ++l) {
    float v = mImpulse[l];
    if (l >= kTaperStart) {
      v = v * (0.5f + 0.5f * std::cos(static_cast<float>(l - kTaperStart) * (1.0f / 128.0f) * kPi));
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
