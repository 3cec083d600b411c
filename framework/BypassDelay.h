#pragma once
// The delay that keeps host-bypassed audio aligned with the reported latency. It is fed with the
// input of every block, bypassed or not, so that switching bypass on plays the right history.
// Fixed storage; audio thread only after construction.

#include "framework/IPlugConstants.h"

#include <vector>

namespace iplug {

class BypassDelay {
public:
  // Longest delay kept, in samples (a power of two; more than any latency the plug-in reports).
  static constexpr int kCapacity = 8192;

  BypassDelay();

  // Stores the block's input: ring channel c takes input c, or input 0 when there is no input c,
  // or silence when there are no inputs. With writeOutput, each output c (up to two) receives
  // ring channel c delayed by `delay` samples (clamped to 0 .. kCapacity - 1). Each input sample
  // is read before the output sample of the same index is written, so buffers may be shared.
  void Process(const double* const* inputs, int nInputs, double** outputs, int nOutputs, int nFrames, int delay,
               bool writeOutput);
  void Clear();

private:
  // Stores the block's input without writing any output, channel by channel in whole runs.
  void Feed(const double* const* inputs, int nInputs, int nFrames);

  std::vector<double> mRing; // kMaxBusChannels rings of kCapacity samples
  unsigned mWritePos = 0;
};

} // namespace iplug
