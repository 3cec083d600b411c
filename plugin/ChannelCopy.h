#pragma once
// Routing of the block's inputs onto its outputs before the stages run. Audio thread.

namespace elvarossine::plugin {

// Nothing happens when nFrames <= 0, nOutputs <= 0 or outputs is null. Output c below
// min(nInputs, nOutputs) (0 without an input array) receives input c, unless both are the same
// buffer; every further output receives a copy of output 0, or silence when no input was copied.
void CopyInputsToOutputs(double* const* inputs, int nInputs, double** outputs, int nOutputs, int nFrames);

} // namespace elvarossine::plugin
