// Identifiers of the host extensions the plug-in speaks.
#include "plugin/PresonusGainReductionInfo.h"
#include "plugin/ReaperHostApplication.h"

namespace Presonus {
DEF_CLASS_IID(IGainReductionInfo)
} // namespace Presonus

DEF_CLASS_IID(IReaperHostApplication)
