#pragma once

#include "pluginterfaces/base/funknown.h"

// A host-side declaration of the gain-reduction report that some hosts ask plug-ins for.
// Only its public identifier and its one method are relied on.
namespace Presonus {

class IGainReductionInfo : public Steinberg::FUnknown {
 public:
  // The current gain reduction as a negative number of decibels (0 when nothing is reduced).
  virtual double PLUGIN_API getGainReductionValueInDb() = 0;
};

static const Steinberg::TUID IGainReductionInfo_iid =
    INLINE_UID(0x8E3C292C, 0x95924F9D, 0xB2590B1E, 0x100E4198);

}  // namespace Presonus
