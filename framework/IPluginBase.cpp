/*
 * Builds the plug-in's parameter list and moves its values to and from a byte chunk as bare
 * doubles in index order. No count or identifier is stored, so writer and reader must agree on
 * number and order. Reading ends in OnParamReset, which notifies of each parameter.
 */
#include "framework/IPluginBase.h"

namespace iplug {

IPluginBase::IPluginBase(const Config& config)
    : mConfig(config), mPluginName(config.pluginName ? config.pluginName : ""),
      mMfrName(config.mfrName ? config.mfrName : "") {
  // The copied config still points at the caller's names; point it at the strings owned here.
  mConfig.pluginName = mPluginName.c_str();
  mConfig.mfrName = mMfrName.c_str();
  const int n = config.nParams > 0 ? config.nParams : 0;
  mParams.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    mParams.push_back(std::make_unique<IParam>());
  SetEditorSize(config.plugWidth, config.plugHeight);
}

IPluginBase::~IPluginBase() = default;

IParam* IPluginBase::GetParam(int paramIdx) {
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<std::size_t>(paramIdx)].get() : nullptr;
}

const IParam* IPluginBase::GetParam(int paramIdx) const {
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<std::size_t>(paramIdx)].get() : nullptr;
}

bool IPluginBase::SerializeParams(IByteChunk& chunk) const {
  for (const auto& param : mParams) {
    const double value = param->Value();
    chunk.Put(&value);
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos) {
  int pos = startPos;
  for (auto& param : mParams) {
    double value = 0.0;
    pos = chunk.Get(&value, pos);
    if (pos < 0)
      break;
    param->Set(value);
  }
  // Also runs after an early stop, since values read before the gap stay set.
  OnParamReset(kPresetRecall);
  return pos;
}

void IPluginBase::OnParamReset(EParamSource source) {
  for (int i = 0; i < NParams(); ++i) {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

} // namespace iplug
