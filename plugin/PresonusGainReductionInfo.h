#pragma once
// PreSonus' VST3 extension through which a host asks an effect for its current gain reduction.
// Declared here from its identifier and its one method; hosts may call it on any thread.

#include "pluginterfaces/base/funknown.h"

namespace Presonus {

class IGainReductionInfo : public Steinberg::FUnknown {
public:
  // The gain reduction in decibels, as a number not above 0.
  virtual double PLUGIN_API getGainReductionValueInDb() = 0;

  static const Steinberg::FUID iid;
};

DECLARE_CLASS_IID(IGainReductionInfo, 0x8E3C292C, 0x95924F9D, 0xB2590B1E, 0x100E4198)

} // namespace Presonus
