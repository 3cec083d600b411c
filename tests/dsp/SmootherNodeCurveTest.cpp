// The nodes' threshold curve: the neutral level, each node's bell and its width from Q, the
// limits on a node's threshold and Q, nodes that are off, and the floor.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/SmootherNodeCurve.h"

namespace elvarossine::dsp {
namespace {

std::array<SmootherNode, kSmootherNodeCount> AllOff() {
  std::array<SmootherNode, kSmootherNodeCount> nodes{};
  for (auto& n : nodes) {
    n.on = false;
  }
  return nodes;
}

struct BellCase {
  const char* what;
  float q, thresholdDb;
  float octavesAway;
  float expectedDb;
};

// One node at 1 kHz; its bell has a standard deviation of 1/(1.6 q) octaves.
const BellCase kBellCases[] = {
    {"at the node", 1.0f, 0.0f, 0.0f, 0.0f},
    {"one deviation away", 1.0f, 0.0f, 1.0f / 1.6f, 12.0f - 12.0f * std::exp(-0.5f)},
    {"one deviation below", 2.0f, 6.0f, -1.0f / 3.2f, 12.0f - 6.0f * std::exp(-0.5f)},
    {"two deviations away", 0.5f, 0.0f, 2.0f / 0.8f, 12.0f - 12.0f * std::exp(-2.0f)},
    {"Q below its floor acts as 0.05", 0.0f, 0.0f, 1.0f / 0.08f, 12.0f - 12.0f * std::exp(-0.5f)},
    {"a threshold above neutral acts as neutral", 1.0f, 20.0f, 0.0f, 12.0f},
    {"a threshold below 0 acts as 0", 1.0f, -10.0f, 0.0f, 0.0f},
};

TEST(SmootherNodeCurve, OneNodesBell) {
  for (const BellCase& c : kBellCases) {
    auto nodes = AllOff();
    nodes[2] = {1000.0f, c.thresholdDb, c.q, true, 1.0f};
    const SmootherNodeCurve curve(nodes);
    SmootherNodeWeights weights{};
    const float at = SmootherNodeCurve::Log2Freq(1000.0f) + c.octavesAway;
    EXPECT_NEAR(curve.UnflooredDb(at, &weights), c.expectedDb, 1e-4f) << c.what;
    for (std::size_t n = 0; n < kSmootherNodeCount; ++n) {
      if (n != 2) {
        EXPECT_EQ(weights[n], 0.0f) << c.what << ", node " << n;
      }
    }
  }
}

TEST(SmootherNodeCurve, NodesAddTheirPullsAndTheCurveKeepsItsFloor) {
  auto nodes = AllOff();
  EXPECT_EQ(SmootherNodeCurve(nodes).ThresholdDb(SmootherNodeCurve::Log2Freq(500.0f)), 12.0f);
  // Off nodes pull nothing, whatever their threshold.
  nodes[0] = {500.0f, 0.0f, 1.0f, false, 1.0f};
  EXPECT_EQ(SmootherNodeCurve(nodes).ThresholdDb(SmootherNodeCurve::Log2Freq(500.0f)), 12.0f);
  nodes[0].on = true;
  nodes[1] = {500.0f, 0.0f, 1.0f, true, 1.0f};
  const SmootherNodeCurve curve(nodes);
  const float at = SmootherNodeCurve::Log2Freq(500.0f);
  EXPECT_NEAR(curve.UnflooredDb(at), -12.0f, 1e-5f);
  EXPECT_EQ(curve.ThresholdDb(at), kSmootherThresholdFloorDb);
  EXPECT_EQ(curve.NodeThresholdDb(1), 0.0f);
  // Below 1 Hz, frequencies count as 1 Hz.
  EXPECT_EQ(SmootherNodeCurve::Log2Freq(0.0f), 0.0f);
  EXPECT_EQ(SmootherNodeCurve::Log2Freq(-5.0f), 0.0f);
}

}  // namespace
}  // namespace elvarossine::dsp
