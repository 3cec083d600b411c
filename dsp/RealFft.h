#pragma once

// Fixed-size FFTs of real signals: a complex radix-2 decimation-in-time FFT of
// half the length (even samples as real parts, odd samples as imaginary parts)
// followed by the split into the spectrum of the real signal.
//
// Every instance carries its tables and its work array, built at construction,
// so a transform allocates nothing and may run on the audio thread. A transform
// writes the instance's work array: one instance serves one thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>

namespace elvarossine::dsp {

template <std::size_t N>
class RealFftBase {
public:
  static constexpr std::size_t kSize = N;          // real length
  static constexpr std::size_t kHalf = N / 2;      // complex length M
  static constexpr std::size_t kBins = N / 2 + 1;  // spectrum bins 0 ... M

  // Fills the bit-reversal and twiddle tables and clears the work array.
  void Init();

  // input: N floats; outRe, outIm: M+1 floats each. Unscaled:
  // X[k] = sum x[n] e^(-2 pi i k n / N); bins 0 and M have an imaginary part of exactly 0.
  void Forward(const float* input, float* outRe, float* outIm);

  // Forward of the windowed ring ring[(start + n) mod ringSize] * window[n], n = 0 ... N-1,
  // bit for bit as if those products were written out and passed to Forward (ringSize >= N;
  // start may be any value). window: N floats.
  void ForwardOfWindowedRing(const float* ring, std::size_t ringSize, std::size_t start, const float* window,
                             float* outRe, float* outIm);

  // Complex M-point transform in place on the work array, whose contents must
  // already stand in bit-reversed order. No scaling.
  void Transform(bool inverse);

protected:
  RealFftBase() { Init(); }

  // Forward from the reordered input with the first three stages done.
  void ForwardAfterReordering(float* outRe, float* outIm);

  // The pairs of stages from half-size 8 on, in place on re/im (M values each; the work arrays
  // or others), at most `pairs` of them, with the sines of the direction (StageSin); returns the
  // half-size of the first stage left (M when they reached the end).
  std::size_t StagesBeforeLast(float* re, float* im, const float* stageSin, std::size_t pairs = kHalf);

  // The stage sines of the forward direction, or their negations (exact) for the inverse,
  // whose twiddles are the conjugates.
  const float* StageSin(bool inverse) const { return inverse ? mStageSinInverse.data() : mStageSin.data(); }

  std::array<std::uint64_t, kHalf> mBitReverse{};
  alignas(64) std::array<float, kHalf> mCos{};  // cos(-2 pi j / N)
  alignas(64) std::array<float, kHalf> mSin{};  // sin(-2 pi j / N)
  alignas(64) std::array<float, kHalf> mWorkRe{};
  alignas(64) std::array<float, kHalf> mWorkIm{};
  // The same twiddles that the complex transform reads from mCos/mSin (every
  // second entry, step d per butterfly), laid out contiguously per stage so a
  // stage's butterflies can run side by side. Stage with half-size c starts at c, so that
  // the vector loads of every stage from 8 on are aligned.
  alignas(64) std::array<float, kHalf> mStageCos{};
  alignas(64) std::array<float, kHalf> mStageSin{};
  alignas(64) std::array<float, kHalf> mStageSinInverse{};
};

class RealFft2048 : public RealFftBase<2048> {
public:
  RealFft2048() = default;

  // inRe, inIm: 1025 floats each; output: 2048 floats. Scaled by 1/N so that it
  // undoes Forward. The imaginary parts given for bins 0 and 1024 are ignored.
  void Inverse(const float* inRe, const float* inIm, float* output);

  // The first 512 samples of Inverse, bit for bit (output: 512 floats), for a caller that
  // uses no more: the last two stages compute only what those samples depend on.
  void InverseFirstQuarter(const float* inRe, const float* inIm, float* output);

  // Forward of the real cepstrum of inRe folded onto its first half, bit for bit (a NaN's sign
  // aside): Inverse of inRe with +0 imaginary parts, samples 1 ... 1023 doubled, 1025 ... 2047
  // set to +0, then Forward. inRe: 1025 floats; outRe, outIm: 1025 floats each. The folded
  // sequence is never written out.
  void ForwardOfRealFolded(const float* inRe, float* outRe, float* outIm);

private:
  // Inverse, or with firstQuarter only its first 512 samples.
  void InverseOf(const float* inRe, const float* inIm, bool firstQuarter, float* output);

  alignas(64) std::array<float, kHalf> mMergedRe{};  // the inverse's merged bins before reordering
  alignas(64) std::array<float, kHalf> mMergedIm{};
};

class RealFft512 : public RealFftBase<512> {
public:
  RealFft512() = default;
};

extern template class RealFftBase<2048>;
extern template class RealFftBase<512>;

}  // namespace elvarossine::dsp
