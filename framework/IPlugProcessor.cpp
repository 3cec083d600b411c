/*
 * Parses the channel I/O string once, at construction, into the list of input/output pairs that
 * the queries below search, and sets the first latency and connection counts. The list does not
 * change after the constructor, while latency and connections are atomics that other threads may
 * read.
 */
#include "framework/IPlugProcessor.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace iplug {

IPlugProcessor::IPlugProcessor(const char* channelIOStr, int latency) {
  // "a-b c-d ...": each word one configuration of input and output channels.
  std::string_view text = channelIOStr ? channelIOStr : "";
  while (!text.empty()) {
    const auto end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto dash = word.find('-');
    if (dash == std::string_view::npos)
      continue;
    // Unusable words are skipped without a report: "-2" has no digits before the dash and leaves
    // -1 here, "1--2" parses as minus 2, and "3-3" exceeds kMaxBusChannels.
    int nIn = -1;
    int nOut = -1;
    const auto r1 = std::from_chars(word.data(), word.data() + dash, nIn);
    const auto r2 = std::from_chars(word.data() + dash + 1, word.data() + word.size(), nOut);
    if (r1.ec == std::errc() && r2.ec == std::errc() && nIn >= 0 && nOut >= 0 && nIn <= kMaxBusChannels &&
        nOut <= kMaxBusChannels)
      mChannelIO.emplace_back(nIn, nOut);
  }
  mLatency.store(std::max(0, latency), std::memory_order_relaxed);
  // Needs the filled list: for "1-1 1-2 2-2" both counts start at 2.
  mInputsConnected.store(MaxNInChans(), std::memory_order_relaxed);
  mOutputsConnected.store(MaxNOutChans(), std::memory_order_relaxed);
}

void IPlugProcessor::SetLatency(int samples) { mLatency.store(std::max(0, samples), std::memory_order_relaxed); }

bool IPlugProcessor::LegalIO(int nInputs, int nOutputs) const {
  return std::any_of(mChannelIO.begin(), mChannelIO.end(),
                     [&](const auto& io) { return io.first == nInputs && io.second == nOutputs; });
}

int IPlugProcessor::MaxNInChans() const {
  int n = 0;
  for (const auto& io : mChannelIO)
    n = std::max(n, io.first);
  return n;
}

int IPlugProcessor::MaxNOutChans() const {
  int n = 0;
  for (const auto& io : mChannelIO)
    n = std::max(n, io.second);
  return n;
}

} // namespace iplug
