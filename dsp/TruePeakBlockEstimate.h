#pragma once

#include "dsp/TruePeakEstimator.h"

namespace elvarossine::dsp {

// The true-peak estimates of `frames` consecutive frames at once: estimate j is the one for
// the windows lines[c] + j (32 samples each, in time order), exactly as EstimateTruePeak
// would give them one by one, states carried from each estimate to the next. One or two
// channels. Eight frames (four on the SSE2 baseline) are estimated side by side, each sum in
// its own lane; the last frames of a block frame by frame, with the same bits.
void EstimateTruePeaksOfLines(const float (&filters)[kTruePeakPhases][kTruePeakTaps], const float* const* lines,
                              int channels, int frames, float* states, float* estimates) noexcept;

} // namespace elvarossine::dsp
