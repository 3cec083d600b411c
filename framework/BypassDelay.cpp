#include "framework/BypassDelay.h"

#include <algorithm>

namespace iplug {

BypassDelay::BypassDelay() : mRing(static_cast<std::size_t>(kMaxBusChannels) * kCapacity, 0.0) {}

void BypassDelay::Clear() {
  std::fill(mRing.begin(), mRing.end(), 0.0);
  mWritePos = 0;
}

void BypassDelay::Feed(const double* const* inputs, int nInputs, int nFrames) {
  // Only the last kCapacity samples of a longer block stay in the ring.
  const int skip = std::max(0, nFrames - kCapacity);
  const double* in0 = nInputs > 0 ? inputs[0] + skip : nullptr;
  const double* in1 = nInputs > 1 ? inputs[1] + skip : in0;
  unsigned w = (mWritePos + static_cast<unsigned>(skip)) & (kCapacity - 1);
  for (int done = skip; done < nFrames;) {
    // Up to the end of the ring, then on from its start.
    const int n = std::min(nFrames - done, kCapacity - static_cast<int>(w));
    double* ring0 = mRing.data() + w;
    double* ring1 = ring0 + kCapacity;
    if (in0 == nullptr) {
      std::fill(ring0, ring0 + n, 0.0);
      std::fill(ring1, ring1 + n, 0.0);
    } else {
      std::copy(in0, in0 + n, ring0);
      std::copy(in1, in1 + n, ring1);
      in0 += n;
      in1 += n;
    }
    done += n;
    w = (w + static_cast<unsigned>(n)) & (kCapacity - 1);
  }
}

void BypassDelay::Process(const double* const* inputs, int nInputs, double** outputs, int nOutputs, int nFrames,
                          int delay, bool writeOutput) {
  if (nFrames <= 0)
    return;
  constexpr unsigned kMask = kCapacity - 1;
  if (inputs == nullptr)
    nInputs = 0;
  if (outputs == nullptr)
    nOutputs = 0;
  const int nOut = std::min(nOutputs, kMaxBusChannels);
  if (!writeOutput || nOut <= 0) {
    Feed(inputs, nInputs, nFrames);
  } else {
    const unsigned d = static_cast<unsigned>(std::clamp(delay, 0, kCapacity - 1));
    for (int i = 0; i < nFrames; ++i) {
      const unsigned w = (mWritePos + static_cast<unsigned>(i)) & kMask;
      const unsigned r = (w - d) & kMask;
      const double in0 = nInputs > 0 ? inputs[0][i] : 0.0;
      const double in1 = nInputs > 1 ? inputs[1][i] : in0;
      mRing[w] = in0;
      mRing[kCapacity + w] = in1;
      for (int c = 0; c < nOut; ++c)
        outputs[c][i] = mRing[static_cast<std::size_t>(c) * kCapacity + r];
    }
  }
  mWritePos = (mWritePos + static_cast<unsigned>(nFrames)) & kMask;
}

} // namespace iplug
