#include "framework/BypassDelay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using iplug::BypassDelay;

namespace {

struct FeedCase {
  const char* what;
  std::vector<int> blocks; // lengths of the blocks fed without output
  int inputs;
  int delay;
};

// What a ring channel must hold: every sample fed so far, ring channel 1 falling back to
// input 0 and both to silence as the inputs say.
double Source(int channel, long long index, int inputs) {
  if (inputs == 0)
    return 0.0;
  const int c = inputs > 1 ? channel : 0;
  return (c == 0 ? 1.0 : -1.0) * static_cast<double>(index % 100003 + 1);
}

} // namespace

// Blocks fed while not bypassed are stored in runs that wrap around the ring (or overfill it);
// a bypassed block afterwards must play exactly the delayed history, sample by sample.
TEST(BypassDelay, FedBlocksLeaveTheHistoryThatABypassedBlockPlays) {
  const FeedCase cases[] = {
      {"short blocks", {5, 7, 64}, 2, 10},
      {"wrapping the ring", {8190, 5, 3}, 2, 6},
      {"a block longer than the ring", {3, 20000}, 2, 8191},
      {"mono input feeds both", {100, 8192}, 1, 33},
      {"no inputs store silence", {8000, 500}, 0, 700},
  };
  for (const FeedCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto delay = std::make_unique<BypassDelay>();
    long long fed = 0;
    for (int n : c.blocks) {
      std::vector<double> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        a[static_cast<size_t>(i)] = Source(0, fed + i, c.inputs);
        b[static_cast<size_t>(i)] = Source(1, fed + i, c.inputs);
      }
      const double* in[2] = {a.data(), b.data()};
      std::vector<double> untouched(static_cast<size_t>(n), 42.0);
      double* out[2] = {untouched.data(), untouched.data()};
      delay->Process(c.inputs > 0 ? in : nullptr, c.inputs, out, 2, n, c.delay, false);
      EXPECT_EQ(untouched, std::vector<double>(static_cast<size_t>(n), 42.0));
      fed += n;
    }
    constexpr int kPlayed = 16;
    std::vector<double> a(kPlayed, 0.0), b(kPlayed, 0.0), outA(kPlayed), outB(kPlayed);
    for (int i = 0; i < kPlayed; ++i) {
      a[static_cast<size_t>(i)] = Source(0, fed + i, c.inputs);
      b[static_cast<size_t>(i)] = Source(1, fed + i, c.inputs);
    }
    const double* in[2] = {a.data(), b.data()};
    double* out[2] = {outA.data(), outB.data()};
    delay->Process(c.inputs > 0 ? in : nullptr, c.inputs, out, 2, kPlayed, c.delay, true);
    for (int i = 0; i < kPlayed; ++i) {
      const long long at = fed + i - c.delay;
      EXPECT_EQ(outA[static_cast<size_t>(i)], at < 0 ? 0.0 : Source(0, at, c.inputs)) << i;
      EXPECT_EQ(outB[static_cast<size_t>(i)], at < 0 ? 0.0 : Source(1, at, c.inputs)) << i;
    }
  }
}
