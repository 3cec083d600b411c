#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace elvarossine::dsp {

// The last 32 samples of one channel. Every sample is stored twice, at p and p + 32, so
// the 32 samples in time order are always one contiguous window without index wrapping:
// Window()[0] is the oldest, Window()[31] the newest. A cleared history reads as zeros.
struct PeakHistory
{
  static constexpr int kLength = 32;

  float mSamples[2 * kLength]{};
  std::int32_t mPos = 0;

  void Push(float x) noexcept
  {
    mPos = (mPos + 1 == kLength) ? 0 : mPos + 1;
    mSamples[mPos] = x;
    mSamples[mPos + kLength] = x;
  }

  // The state after `pushes` (at least 1) more pushes, whose latest 32 samples, oldest first,
  // are latest[0 .. 31].
  void PushedTo(const float* latest, int pushes) noexcept
  {
    mPos = (mPos + pushes) % kLength;
    // Straight from `latest`: the window itself, then the copies of its two ends around it.
    // (Copying the first half into the second would read back stores just made, in pieces
    // that do not match them.)
    const auto head = static_cast<std::size_t>(mPos + 1);
    std::memcpy(mSamples + head, latest, sizeof(float) * kLength);
    std::memcpy(mSamples, latest + kLength - head, sizeof(float) * head);
    std::memcpy(mSamples + head + kLength, latest, sizeof(float) * (kLength - head));
  }

  const float* Window() const noexcept { return mSamples + mPos + 1; }

  void Clear() noexcept
  {
    for (float& s : mSamples)
      s = 0.0f;
    mPos = 0;
  }
};

} // namespace elvarossine::dsp
