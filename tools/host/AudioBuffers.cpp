/*
 * Owns the samples of one input and one output bus in both precisions and aims a ProcessData at
 * the set that the configured sample size selects. A caller writes with SetInput, passes the
 * result of Data to the plug-in and reads back with GetOutput. The struct that Data returns is a
 * member pointing at other members, so it lasts no longer than the object and is rewritten by the
 * next Data call. A separate transport keeps a ProcessContext in step with the blocks.
 */
#include "tools/host/AudioBuffers.h"

#include <algorithm>

namespace elvarossine::host {

AudioBuffers::AudioBuffers(int inputChannels, int outputChannels, int maxFrames,
                           Steinberg::int32 symbolicSampleSize)
    : mInputChannels(std::max(0, inputChannels)),
      mOutputChannels(std::max(0, outputChannels)),
      mMaxFrames(std::max(0, maxFrames)),
      mSymbolicSampleSize(symbolicSampleSize) {
  const auto frames = static_cast<std::size_t>(mMaxFrames);
  mIn32.assign(mInputChannels, std::vector<float>(frames, 0.0f));
  mOut32.assign(mOutputChannels, std::vector<float>(frames, 0.0f));
  mIn64.assign(mInputChannels, std::vector<double>(frames, 0.0));
  mOut64.assign(mOutputChannels, std::vector<double>(frames, 0.0));
  // Taken once the channel vectors have their final size; resizing one later would leave its
  // pointer here dangling.
  for (auto& c : mIn32) mInPtr32.push_back(c.data());
  for (auto& c : mOut32) mOutPtr32.push_back(c.data());
  for (auto& c : mIn64) mInPtr64.push_back(c.data());
  for (auto& c : mOut64) mOutPtr64.push_back(c.data());
}

void AudioBuffers::SetInput(int c, const double* samples, int frames) {
  // With room for 512 frames, a request for 600 copies 512 and a negative one copies nothing. Only
  // the frame count is limited; c must be a valid channel index.
  frames = std::clamp(frames, 0, mMaxFrames);
  for (int i = 0; i < frames; ++i) {
    mIn64[c][i] = samples[i];
    mIn32[c][i] = static_cast<float>(samples[i]);
  }
}

void AudioBuffers::GetOutput(int c, double* samples, int frames) const {
  frames = std::clamp(frames, 0, mMaxFrames);
  for (int i = 0; i < frames; ++i) samples[i] = Is64Bit() ? mOut64[c][i] : static_cast<double>(mOut32[c][i]);
}

void AudioBuffers::FillOutputs(double value) {
  for (auto& c : mOut64) std::fill(c.begin(), c.end(), value);
  for (auto& c : mOut32) std::fill(c.begin(), c.end(), static_cast<float>(value));
}

Steinberg::Vst::ProcessData& AudioBuffers::Data(int frames, Steinberg::int32 processMode,
                                                Steinberg::Vst::IParameterChanges* inputChanges,
                                                Steinberg::Vst::IParameterChanges* outputChanges,
                                                Steinberg::Vst::ProcessContext* context) {
  mInputBus = {};
  mOutputBus = {};
  mInputBus.numChannels = mInputChannels;
  mOutputBus.numChannels = mOutputChannels;
  // AudioBusBuffers keeps the two pointer types in a union, so only the one matching
  // symbolicSampleSize may be set.
  if (Is64Bit()) {
    mInputBus.channelBuffers64 = mInPtr64.data();
    mOutputBus.channelBuffers64 = mOutPtr64.data();
  } else {
    mInputBus.channelBuffers32 = mInPtr32.data();
    mOutputBus.channelBuffers32 = mOutPtr32.data();
  }
  mData = {};
  mData.processMode = processMode;
  mData.symbolicSampleSize = mSymbolicSampleSize;
  mData.numSamples = frames;
  // One bus is announced each way even when it has zero channels.
  mData.numInputs = 1;
  mData.numOutputs = 1;
  mData.inputs = &mInputBus;
  mData.outputs = &mOutputBus;
  mData.inputParameterChanges = inputChanges;
  mData.outputParameterChanges = outputChanges;
  mData.processContext = context;
  return mData;
}

Transport::Transport(double sampleRate) {
  using PC = Steinberg::Vst::ProcessContext;
  // A plug-in may read an optional context field only when its state bit is set, so these bits
  // must match the fields filled in below and in Advance.
  mContext.state = PC::kPlaying | PC::kTempoValid | PC::kTimeSigValid | PC::kProjectTimeMusicValid |
                   PC::kContTimeValid;
  mContext.sampleRate = sampleRate;
  mContext.tempo = 120.0;
  mContext.timeSigNumerator = 4;
  mContext.timeSigDenominator = 4;
}

void Transport::Advance(int frames) {
  mContext.projectTimeSamples += frames;
  mContext.continousTimeSamples += frames;
  // Computed from the total sample count instead of being summed per block, so rounding errors do
  // not build up. At 48000 Hz and 120 BPM, 24000 samples are 0.5 s times 2 beats per second, or
  // 1.0 quarter note.
  mContext.projectTimeMusic = static_cast<double>(mContext.projectTimeSamples) / mContext.sampleRate *
                              (mContext.tempo / 60.0);
}

}  // namespace elvarossine::host
