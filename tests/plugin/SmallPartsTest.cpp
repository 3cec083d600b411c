// The processing chain's small parts: channel routing, chunking, the pause rule, the fade step,
// the denormal guard and the settings builders.

#include "plugin/ChannelCopy.h"
#include "plugin/ChunkLoop.h"
#include "plugin/DenormalGuard.h"
#include "plugin/Elvarossine.h"
#include "plugin/ProcessingGap.h"
#include "plugin/StageFade.h"

#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>
#include <xmmintrin.h>

using namespace elvarossine::plugin;

namespace {

// The outputs start at 9, so a channel the copy skips would show up as well as one that gets the
// wrong samples.
TEST(CopyInputsToOutputs, MonoInputFeedsEveryOutput) {
  std::vector<double> in{1, 2, 3}, o0(3, 9), o1(3, 9);
  double* ins[1] = {in.data()};
  double* outs[2] = {o0.data(), o1.data()};
  CopyInputsToOutputs(ins, 1, outs, 2, 3);
  EXPECT_EQ(o0, in);
  EXPECT_EQ(o1, in);
}

TEST(CopyInputsToOutputs, NoInputsGiveSilenceAndNoOutputsNothing) {
  std::vector<double> o0(3, 9), o1(3, 9);
  double* outs[2] = {o0.data(), o1.data()};
  // The count says two inputs but the array is null, so the pointer has to be checked before any
  // channel is read.
  CopyInputsToOutputs(nullptr, 2, outs, 2, 3);
  EXPECT_EQ(o0, std::vector<double>(3, 0.0));
  EXPECT_EQ(o1, std::vector<double>(3, 0.0));
  std::vector<double> in{1, 2, 3};
  double* ins[1] = {in.data()};
  CopyInputsToOutputs(ins, 0, outs, 2, 3);
  EXPECT_EQ(o1, std::vector<double>(3, 0.0));
  // The outputs are zero by now. A null output array, no outputs or no samples must each leave
  // them so; a copy would show as 1, 2, 3.
  CopyInputsToOutputs(ins, 1, nullptr, 2, 3);
  CopyInputsToOutputs(ins, 1, outs, 0, 3);
  CopyInputsToOutputs(ins, 1, outs, 2, 0);
  EXPECT_EQ(o0, std::vector<double>(3, 0.0));
}

TEST(CopyInputsToOutputs, SharedBuffersAreLeftAlone) {
  std::vector<double> a{1, 2}, b{3, 4};
  double* chans[2] = {a.data(), b.data()};
  // Inputs and outputs are the same buffers here, as when a block is processed in place. Clearing
  // the outputs before copying would destroy the signal.
  CopyInputsToOutputs(chans, 2, chans, 2, 2);
  EXPECT_EQ(a, (std::vector<double>{1, 2}));
  EXPECT_EQ(b, (std::vector<double>{3, 4}));
}

TEST(ForEachChunk, SplitsIntoChunksOf256) {
  std::vector<std::pair<int, int>> chunks;
  ForEachChunk(600, [&](int start, int n) { chunks.emplace_back(start, n); });
  // The callback gets a start and a length, not an end: 600 samples split into 256 + 256 + 88.
  EXPECT_EQ(chunks, (std::vector<std::pair<int, int>>{{0, 256}, {256, 256}, {512, 88}}));
  chunks.clear();
  ForEachChunk(256, [&](int start, int n) { chunks.emplace_back(start, n); });
  // An exact multiple must not add an empty chunk at the end.
  EXPECT_EQ(chunks.size(), 1u);
  ForEachChunk(0, [&](int, int) { ADD_FAILURE(); });
}

TEST(ProcessingGap, OnlyRealTimePausesLongerThan200MsCount) {
  constexpr int64_t ms = 1'000'000;
  // Times are in nanoseconds, the earlier one first. 1250 - 1000 = 250 ms is over the limit; the
  // same span with the last argument true is not a gap.
  EXPECT_TRUE(IsProcessingGap(1000 * ms, 1250 * ms, false));
  EXPECT_FALSE(IsProcessingGap(1000 * ms, 1250 * ms, true));
  EXPECT_FALSE(IsProcessingGap(1000 * ms, 1200 * ms, false)); // exactly 200 ms is no pause
  EXPECT_TRUE(IsProcessingGap(1000 * ms, 1200 * ms + 1, false));
  EXPECT_FALSE(IsProcessingGap(0, 9999 * ms, false));          // no block yet
}

TEST(StageFade, TakesTwentyMillisecondsAt48kAndStopsAtItsEnds) {
  StageFade fade;
  fade.target = false;
  int steps = 0;
  while (fade.value > 0.0 && steps < 10000) {
    fade.Advance();
    ++steps;
  }
  // 48000 samples per second times 0.02 s is 960 steps. The count is exact: a rounding residue
  // just above zero after step 960 would make it 961.
  EXPECT_EQ(steps, 960);
  EXPECT_EQ(fade.Advance(), 0.0);
  fade.target = true;
  EXPECT_DOUBLE_EQ(fade.Advance(), 1.0 / 960.0); // the first sample already moves
  // 1 + (3 - 1) * 0.25 = 1.5. A mix of -1 would give -1 by that formula, so the expected 1.0 shows
  // that it is held at 0.
  EXPECT_EQ(StageFade::Crossfade(1.0, 3.0, 0.25), 1.5);
  EXPECT_EQ(StageFade::Crossfade(1.0, 3.0, 1.0), 3.0);
  EXPECT_EQ(StageFade::Crossfade(1.0, 3.0, -1.0), 1.0);
}

// Whether a stage runs in a block and whether its history must be cleared first: a stage that
// is switched off keeps running until its fade has reached 0, and only a stage that did not run
// in the block before restarts.
TEST(StageFade, BlockStartRunsTheStageUntilFadedOutAndReportsOnlyARealStart) {
  struct Case {
    const char* what;
    double value;
    bool active;
    bool on;
    bool runs;
    bool started;
  };
  const Case cases[] = {
      {"on and running", 1.0, true, true, true, false},
      {"switched off, fading out", 0.5, true, false, true, false},
      {"switched off, faded out", 0.0, true, false, false, false},
      {"off and stopped", 0.0, false, false, false, false},
      {"switched on from stopped", 0.0, false, true, true, true},
      {"switched on while the last fade-out stood at 0 but still ran", 0.0, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageFade fade{0.25, c.value, !c.on, c.active};
    EXPECT_EQ(fade.BeginBlock(c.on), c.started);
    EXPECT_EQ(fade.active, c.runs);
    EXPECT_EQ(fade.target, c.on);
    EXPECT_EQ(fade.value, c.value); // the block start moves nothing
  }
}

// The mix moves the fade one step per sample, the same step for every channel, and stops at
// the processed signal.
TEST(StageFade, MixBlendsEveryChannelByTheValueOfItsSample) {
  StageFade fade{0.25, 0.0, true, true};
  std::vector<double> dryL{1, 1, 1, 1, 1, 1}, dryR{-2, -2, -2, -2, -2, -2};
  std::vector<double> wetL{3, 3, 3, 3, 3, 3}, wetR{2, 2, 2, 2, 2, 2};
  const double* dry[2] = {dryL.data(), dryR.data()};
  double* wet[2] = {wetL.data(), wetR.data()};
  fade.Mix(dry, wet, 2, 6);
  EXPECT_EQ(wetL, (std::vector<double>{1.5, 2.0, 2.5, 3.0, 3.0, 3.0}));
  EXPECT_EQ(wetR, (std::vector<double>{-1.0, 0.0, 1.0, 2.0, 2.0, 2.0}));
  EXPECT_EQ(fade.value, 1.0);

  fade.target = false;
  wetL.assign(6, 3.0);
  fade.Mix(dry, wet, 1, 2); // one channel only: the second stays as it is
  EXPECT_EQ(wetL[0], 1.0 + 2.0 * 0.75);
  EXPECT_EQ(wetL[1], 1.0 + 2.0 * 0.5);
  EXPECT_EQ(wetR[0], -1.0);
  EXPECT_EQ(fade.value, 0.5);
}

// A stage whose fade is settled on skips its dry copy and its mix: that is only right when
// mixing would change neither the samples (not even a NaN or a signed zero) nor the fade.
TEST(StageFade, SettledOnOnlyWhereTheMixChangesNothing) {
  struct Case {
    double value;
    bool target;
    bool settled;
  };
  const Case cases[] = {{1.0, true, true}, {1.0, false, false}, {0.75, true, false}, {0.0, true, false}};
  for (const Case& c : cases) {
    StageFade fade{0.25, c.value, c.target, true};
    EXPECT_EQ(fade.IsSettledOn(), c.settled) << c.value << " " << c.target;
    if (!c.settled)
      continue;
    std::vector<double> dryL{1, 1, 1}, wetL{-0.0, std::nan(""), 3};
    const double* dry[1] = {dryL.data()};
    double* wet[1] = {wetL.data()};
    fade.Mix(dry, wet, 1, 3);
    EXPECT_TRUE(std::signbit(wetL[0]) && wetL[0] == 0.0);
    EXPECT_TRUE(std::isnan(wetL[1]));
    EXPECT_EQ(wetL[2], 3.0);
    EXPECT_TRUE(fade.IsSettledOn());
    EXPECT_EQ(fade.value, 1.0);
  }
}

TEST(DenormalGuard, FlushesInsideAndRestoresTheControlWord) {
  const unsigned before = _mm_getcsr();
  {
    DenormalGuard guard;
    // 0x8000 flushes denormal results to zero and 0x0040 treats denormal operands as zero.
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
    // Volatile keeps the compiler from working out the product itself, where the control word
    // would have no effect. 1e-310 lies below the smallest normal double, about 2.2e-308.
    volatile double tiny = 1e-310;
    volatile double product = tiny * 0.5;
    EXPECT_EQ(product, 0.0);
  }
  EXPECT_EQ(_mm_getcsr(), before);
}

class SettingsBuilders : public ::testing::Test {
protected:
  SettingsBuilders() : plug(new Elvarossine(iplug::InstanceInfo{})) {}
  void Set(int idx, double v) { plug->GetParam(idx)->Set(v); }
  testing_vst3::PlugHandle<Elvarossine> plug;
};

TEST_F(SettingsBuilders, DefaultsGiveTheDefaultRecords) {
  // Parameter defaults and the record's own initial values are kept in two places; changing one
  // without the other fails here.
  const auto s = plug->GetSmootherSettings();
  const elvarossine::dsp::SmootherSettings d;
  EXPECT_EQ(s.depth, d.depth);
  EXPECT_EQ(s.detail, d.detail);
  EXPECT_EQ(s.attackMs, d.attackMs);
  EXPECT_EQ(s.releaseMs, d.releaseMs);
  for (int k = 0; k < kNumNodes; ++k) {
    EXPECT_EQ(s.nodes[k].freqHz, d.nodes[k].freqHz);
    EXPECT_EQ(s.nodes[k].depth, d.nodes[k].depth);
    EXPECT_EQ(s.nodes[k].on, d.nodes[k].on);
  }
  const auto l = plug->GetLimiterSettings();
  EXPECT_EQ(l.mCeilingDb, -2.0f);
  EXPECT_FALSE(l.mTruePeak);
}

TEST_F(SettingsBuilders, ScaleAndNarrowTheParameters) {
  Set(kSmootherDepth, 55.5);
  Set(NodeFreqParam(4), 4321.1);
  Set(NodeOnParam(4), 0.0);
  Set(NodeDepthParam(5), 12.3);
  Set(NodeQParam(2), 2.5);
  Set(NodeThresholdParam(1), 3.3);
  const auto s = plug->GetSmootherSettings();
  // The division happens in double and only the result is narrowed. The comparison is exact, so
  // dividing in float could miss by the last bit.
  EXPECT_EQ(s.depth, static_cast<float>(55.5 / 100.0));
  EXPECT_EQ(s.nodes[4].freqHz, static_cast<float>(4321.1));
  EXPECT_FALSE(s.nodes[4].on);
  // Node 3 is the untouched neighbour of node 4; it would be off if the parameter index were one
  // node out.
  EXPECT_TRUE(s.nodes[3].on);
  EXPECT_EQ(s.nodes[5].depth, static_cast<float>(12.3 / 100.0));
  EXPECT_EQ(s.nodes[2].q, 2.5f);
  EXPECT_EQ(s.nodes[1].thresholdDb, static_cast<float>(3.3));

  Set(kWidth, -37.0);
  Set(kWidthMode, 2.0);
  auto w = plug->GetWidthSettings();
  EXPECT_EQ(w.mAmount, static_cast<float>(-0.37));
  EXPECT_EQ(w.mMode, elvarossine::dsp::kWidthModeMono);

  Set(kLimiterThreshold, -6.5);
  Set(kLimiterCeiling, -0.1);
  Set(kLimiterTruePeak, 1.0);
  Set(kLimiterHiQuality, 1.0);
  const auto l = plug->GetLimiterSettings();
  EXPECT_EQ(l.mThresholdDb, -6.5f);
  EXPECT_EQ(l.mCeilingDb, static_cast<float>(-0.1));
  EXPECT_TRUE(l.mTruePeak);
  EXPECT_TRUE(l.mHiQuality);
}

} // namespace
