#include "plugin/Elvarossine.h"

// The capture of the engine's prominences and kernel for the editor comes with the engine;
// until then only the stage's running flag is published.
void Elvarossine::CaptureSmootherAnalyzer() { mAnalyzerActive.store(true, std::memory_order_relaxed); }
