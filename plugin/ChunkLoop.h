#pragma once
// Splits a block into the processing chain's chunks of at most kProcessChunk samples.

#include "plugin/ElvarossineConfig.h"

namespace elvarossine::plugin {

// Calls chunk(start, length) for consecutive chunks covering 0 .. nFrames - 1.
template <typename ChunkFunc>
void ForEachChunk(int nFrames, ChunkFunc&& chunk) {
  for (int start = 0; start < nFrames; start += kProcessChunk) {
    const int remaining = nFrames - start;
    chunk(start, remaining < kProcessChunk ? remaining : kProcessChunk);
  }
}

} // namespace elvarossine::plugin
