#pragma once

#include <vector>

namespace elvarossine::render {

// A few seconds of stereo music for the example render: a chord progression with a resonant
// peak near 2.5 kHz that a smoother should tame, kick, snare and hi-hat transients at 120 BPM,
// mixed close to full scale so that the limiter has work. Deterministic (fixed noise seed).
std::vector<std::vector<double>> MakeExampleSignal(double sampleRate, double seconds);

}  // namespace elvarossine::render
