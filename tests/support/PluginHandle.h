#pragma once
// A plug-in object made by a test, released as a host releases it (never deleted) when the
// test is done with it.

#include <memory>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace elv_test {

struct ReleasePlugin {
  template <class Plug>
  void operator()(Plug* plug) const {
    static_cast<Steinberg::Vst::IAudioProcessor*>(plug)->release();
  }
};

template <class Plug>
using PluginHandle = std::unique_ptr<Plug, ReleasePlugin>;

} // namespace elv_test
