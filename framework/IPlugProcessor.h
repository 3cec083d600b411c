#pragma once
// The processor side of a plug-in: sample rate, latency, host bypass, offline flag and the
// channels connected in the current block, plus the two processing hooks.

#include "framework/IPlugConstants.h"

#include <atomic>
#include <utility>
#include <vector>

namespace iplug {

using sample = double;

class IPlugProcessor {
public:
  explicit IPlugProcessor(const char* channelIOStr, int latency);
  virtual ~IPlugProcessor() = default;

  // Audio thread, once per block that is not host-bypassed: double buffers, the connected
  // channels given by NInChansConnected/NOutChansConnected; inputs or outputs may be null when
  // none are connected; inputs and outputs may be the same buffers.
  virtual void ProcessBlock(sample** inputs, sample** outputs, int nFrames) = 0;
  // Thread of the host's set-up calls (main or audio thread, never during ProcessBlock): at the
  // end of processing set-up and activation, and when processing is switched off.
  virtual void OnReset() {}
  // Audio thread, in the first block of a new start, before its parameter changes and
  // ProcessBlock: the host activated the plug-in or switched processing on (with no
  // host-bypassed block since), or switched its blocks to offline rendering. What follows is a
  // fresh start, not the end of a pause.
  virtual void OnProcessingStart() {}
  // Any thread: stores the latency the framework reports when the host asks (no notification).
  virtual void SetLatency(int samples);

  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }
  bool GetRenderingOffline() const { return mRenderingOffline.load(std::memory_order_relaxed); }
  int NInChansConnected() const { return mInputsConnected.load(std::memory_order_relaxed); }
  int NOutChansConnected() const { return mOutputsConnected.load(std::memory_order_relaxed); }

  // The channel configurations of the I/O string ("1-1 1-2 2-2").
  bool LegalIO(int nInputs, int nOutputs) const;
  int MaxNInChans() const;
  int MaxNOutChans() const;

protected:
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate, std::memory_order_relaxed); }
  void SetBlockSize(int blockSize) { mBlockSize.store(blockSize, std::memory_order_relaxed); }
  void SetBypassed(bool bypassed) { mBypassed.store(bypassed, std::memory_order_relaxed); }
  void SetRenderingOffline(bool offline) { mRenderingOffline.store(offline, std::memory_order_relaxed); }
  void SetChannelConnections(int nInputs, int nOutputs) {
    mInputsConnected.store(nInputs, std::memory_order_relaxed);
    mOutputsConnected.store(nOutputs, std::memory_order_relaxed);
  }

private:
  std::vector<std::pair<int, int>> mChannelIO;
  std::atomic<int> mLatency{0};
  std::atomic<double> mSampleRate{48000.0};
  std::atomic<int> mBlockSize{0};
  std::atomic<bool> mBypassed{false};
  std::atomic<bool> mRenderingOffline{false};
  std::atomic<int> mInputsConnected{0};
  std::atomic<int> mOutputsConnected{0};
};

} // namespace iplug
