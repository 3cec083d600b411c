/*
 * Connects the engine to the analyzer feed on the audio side and keeps each reading's cut for
 * GetSmootherCutDb.
 */
#include "plugin/Elvarossine.h"

void Elvarossine::CaptureSmootherAnalyzer() {
  mAnalyzerFeed.Capture(*mSmoother, mEditorOpen.load(std::memory_order_relaxed));
}

elvarossine::plugin::SmootherAnalyzerReading Elvarossine::GetSmootherAnalyzerReading() {
  elvarossine::plugin::SmootherAnalyzerReading reading = mAnalyzerFeed.Read(mAnalyzerFft);
  mSmootherCutDb = reading.maxReductionDb;
  return reading;
}
