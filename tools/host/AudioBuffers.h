#pragma once

#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace elvarossine::host {

// The host's audio buffers of one input bus and one output bus, in 32 or 64 bit, and the
// ProcessData that points at them. Storage is fixed at construction; blocks up to maxFrames.
class AudioBuffers {
 public:
  AudioBuffers(int inputChannels, int outputChannels, int maxFrames, Steinberg::int32 symbolicSampleSize);

  int InputChannels() const { return mInputChannels; }
  int OutputChannels() const { return mOutputChannels; }
  int MaxFrames() const { return mMaxFrames; }
  bool Is64Bit() const { return mSymbolicSampleSize == Steinberg::Vst::kSample64; }

  // Copies frames samples into input channel c (narrowed to single precision in 32-bit mode).
  void SetInput(int c, const double* samples, int frames);
  // Copies frames samples of output channel c out (widened in 32-bit mode).
  void GetOutput(int c, double* samples, int frames) const;
  // Fills every output with a value, so that untouched samples can be told apart.
  void FillOutputs(double value);

  float* Input32(int c) { return mIn32[c].data(); }
  float* Output32(int c) { return mOut32[c].data(); }
  double* Input64(int c) { return mIn64[c].data(); }
  double* Output64(int c) { return mOut64[c].data(); }

  // The process data of a block of frames samples (frames is not limited, so that faulty sizes can be sent).
  Steinberg::Vst::ProcessData& Data(int frames, Steinberg::int32 processMode,
                                    Steinberg::Vst::IParameterChanges* inputChanges,
                                    Steinberg::Vst::IParameterChanges* outputChanges = nullptr,
                                    Steinberg::Vst::ProcessContext* context = nullptr);

 private:
  int mInputChannels;
  int mOutputChannels;
  int mMaxFrames;
  Steinberg::int32 mSymbolicSampleSize;
  std::vector<std::vector<float>> mIn32, mOut32;
  std::vector<std::vector<double>> mIn64, mOut64;
  std::vector<float*> mInPtr32, mOutPtr32;
  std::vector<double*> mInPtr64, mOutPtr64;
  Steinberg::Vst::AudioBusBuffers mInputBus;
  Steinberg::Vst::AudioBusBuffers mOutputBus;
  Steinberg::Vst::ProcessData mData;
};

// A running transport for ProcessContext: playing, 120 BPM, 4/4, advanced by each block.
class Transport {
 public:
  explicit Transport(double sampleRate);
  Steinberg::Vst::ProcessContext* Context() { return &mContext; }
  void Advance(int frames);

 private:
  Steinberg::Vst::ProcessContext mContext{};
};

}  // namespace elvarossine::host
