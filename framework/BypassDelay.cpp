/*
 * Writes each incoming frame into two ring buffers and reads it back a chosen number of samples
 * later. The rings lie end to end in mRing and share one write position, which moves on even when
 * no output is written.
 */
#include "framework/BypassDelay.h"

#include <algorithm>

namespace iplug {

BypassDelay::BypassDelay() : mRing(static_cast<std::size_t>(kMaxBusChannels) * kCapacity, 0.0) {}

void BypassDelay::Clear() {
  std::fill(mRing.begin(), mRing.end(), 0.0);
  mWritePos = 0;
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
  const unsigned d = static_cast<unsigned>(std::clamp(delay, 0, kCapacity - 1));
  const int nOut = std::min(nOutputs, kMaxBusChannels);
  for (int i = 0; i < nFrames; ++i) {
    const unsigned w = (mWritePos + static_cast<unsigned>(i)) & kMask;
    // Unsigned wrap-around and the mask keep the index inside the ring: w = 5 and d = 10 give
    // 8187. With d = 0 it reads the sample stored just below.
    const unsigned r = (w - d) & kMask;
    const double in0 = nInputs > 0 ? inputs[0][i] : 0.0;
    const double in1 = nInputs > 1 ? inputs[1][i] : in0;
    mRing[w] = in0;
    mRing[kCapacity + w] = in1;
    if (writeOutput) {
      for (int c = 0; c < nOut; ++c)
        outputs[c][i] = mRing[static_cast<std::size_t>(c) * kCapacity + r];
    }
  }
  mWritePos = (mWritePos + static_cast<unsigned>(nFrames)) & kMask;
}

} // namespace iplug
