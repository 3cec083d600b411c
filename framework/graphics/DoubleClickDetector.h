// Tells a double click from two single presses: the same button again within
// 500 ms and 4 pixels of the previous press. A double click is not the first
// press of another double click.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace iplug::igraphics {

class DoubleClickDetector {
 public:
  static constexpr uint32_t kMaxIntervalMs = 500;
  static constexpr int kMaxDistancePx = 4;

  // timeMs is the event time in milliseconds; positions in physical pixels.
  bool Press(int button, uint32_t timeMs, int x, int y) {
    const bool dbl = mHavePrevious && button == mButton && static_cast<uint32_t>(timeMs - mTimeMs) <= kMaxIntervalMs &&
                     std::abs(x - mX) <= kMaxDistancePx && std::abs(y - mY) <= kMaxDistancePx;
    mHavePrevious = !dbl;
    mButton = button;
    mTimeMs = timeMs;
    mX = x;
    mY = y;
    return dbl;
  }
  void Reset() { mHavePrevious = false; }

 private:
  bool mHavePrevious = false;
  int mButton = 0;
  uint32_t mTimeMs = 0;
  int mX = 0;
  int mY = 0;
};

}  // namespace iplug::igraphics
