#pragma once
// The plug-in base: the configuration, the parameter objects, the framework's plain parameter
// state and the notifications around parameters, state and idle work.

#include "framework/IByteChunk.h"
#include "framework/IEditorDelegate.h"
#include "framework/IParam.h"
#include "framework/IPlugConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace iplug {

class IPluginBase : public IEditorDelegate {
public:
  explicit IPluginBase(const Config& config);
  ~IPluginBase() override;

  IParam* GetParam(int paramIdx) override;
  const IParam* GetParam(int paramIdx) const override;
  int NParams() const override { return static_cast<int>(mParams.size()); }

  const Config& GetConfig() const { return mConfig; }

  // Main thread: writes the plug-in's state (by default the plain parameter values).
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  // Main thread: reads the state from startPos; returns the position after it, -1 on damage.
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) { return UnserializeParams(chunk, startPos); }
  // Main thread: the host has restored a state (after UnserializeState succeeded).
  virtual void OnRestoreState() {}
  // Main thread, every 20 ms from the framework's idle timer (or the fallback tick).
  virtual void OnIdle() {}
  // Thread of the change: the audio thread for host automation inside process (with the sample
  // offset), the main thread otherwise (offset -1).
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) {
    (void)paramIdx; (void)source; (void)sampleOffset;
  }

  // One float64 per parameter in index order.
  bool SerializeParams(IByteChunk& chunk) const;
  // Reads one float64 per parameter from startPos, sets each (constrained), stops with -1 at the
  // first missing value, then runs OnParamReset(kPresetRecall); returns the position after the
  // last value.
  int UnserializeParams(const IByteChunk& chunk, int startPos);
  // Main thread: OnParamChange(i, source, -1) then OnParamChangeUI(i, source) for every parameter.
  void OnParamReset(EParamSource source);

private:
  Config mConfig;
  std::string mPluginName;
  std::string mMfrName;
  std::vector<std::unique_ptr<IParam>> mParams;
};

} // namespace iplug
