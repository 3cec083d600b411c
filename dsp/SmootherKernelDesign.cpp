// Kernel design of the smoother engine: the smoothed attenuation becomes the log
// magnitude of a minimum-phase filter by the homomorphic method (real cepstrum,
// folded onto positive quefrencies), which InstallKernel turns into 512 taps.

#include <algorithm>
#include <cmath>

#include "dsp/SmootherSimd.h"
#include "dsp/SmootherEngine.h"
#include "dsp/SmootherMath.h"

namespace elvarossine::dsp {

namespace {

constexpr std::size_t kTaperStart = kKernelTaps - kKernelTaperLength;

// kernel[511 - l] = h[l] for l = 0 ... 511, the last 128 taps multiplied by the
// taper. Returns whether every tap is finite.
ELV_SIMD_BODY bool TaperAndReverseBody(const float* h, const float* taper, float* kernel) {
  using V = Lanes<8>::Vec;
  using M = decltype(V{} < V{});
  M finite = V{} == V{};
  for (std::size_t l = 0; l < kKernelTaps; l += 8) {
    V v = LoadLanes<8>(h + l);
    if (l >= kTaperStart) {
      v = v * LoadLanes<8>(taper + (l - kTaperStart));
    }
    finite &= (v - v) == V{};  // false for infinities and NaN
    StoreLanes<8>(kernel + kKernelTaps - 8 - l, ELV_SHUFFLE2(v, v, 7, 6, 5, 4, 3, 2, 1, 0));
  }
  bool all = true;
  for (std::size_t lane = 0; lane < 8; ++lane) {
    all = all && finite[lane] != 0;
  }
  return all;
}
ELV_SIMD_FUNCTION(bool, TaperAndReverse, (const float* h, const float* taper, float* kernel),
                  (h, taper, kernel))

// Log magnitude of the gain 10^(-s/20), in nepers: -max(0, s) * ln(10)/20.
ELV_SIMD_BODY void LogMagnitudeBody(const float* smoothed, float dbToNeper, float* out) {
  using V = Lanes<8>::Vec;
  std::size_t k = 0;
  for (; k + 8 <= kSmootherLongBins; k += 8) {
    const V v = LoadLanes<8>(smoothed + k);
    const V positive = V{} < v ? v : V{};
    StoreLanes<8>(out + k, -positive * dbToNeper);
  }
  for (; k < kSmootherLongBins; ++k) {
    out[k] = -std::max(0.0f, smoothed[k]) * dbToNeper;
  }
}
ELV_SIMD_FUNCTION(void, LogMagnitude, (const float* smoothed, float dbToNeper, float* out),
                  (smoothed, dbToNeper, out))

}  // namespace

void BuildKernelTaper(float* taper) {
  constexpr float pi = 3.1415927f;
  for (std::size_t i = 0; i < kKernelTaperLength; ++i) {
    taper[i] = 0.5f + 0.5f * std::cos(static_cast<float>(i) * (1.0f / 128.0f) * pi);
  }
}

void SmootherEngine::DesignKernel() {
  SmoothAcrossBins(mAttenuation.data(), mSmoothRuns, mSmoothedAttenuation.data());

  constexpr float dbToNeper = 0.11512925464970228f;  // ln(10) / 20
  LogMagnitude(mSmoothedAttenuation.data(), dbToNeper, mLogMagnitude.data());
  // The real cepstrum, folded onto quefrencies 0 ... 1024, back into a spectrum: the log
  // magnitude and phase of the minimum-phase filter.
  mFftDesign.ForwardOfRealFolded(mLogMagnitude.data(), mMinPhaseLogMag.data(), mMinPhasePhase.data());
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
  // Only the first 512 samples of the impulse response become taps.
  mFftDesign.InverseFirstQuarter(mSpectrumRe.data(), mSpectrumIm.data(), mImpulse.data());

  const bool finite = TaperAndReverse(mImpulse.data(), mTaper.data(), mKernel.data());
  if (!finite) {
    SetIdentityKernel(mKernel.data());
  }
  mKernelIsIdentity = false;
}

}  // namespace elvarossine::dsp
