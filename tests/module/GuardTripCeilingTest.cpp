// After the output guard has silenced a block, nothing above the Ceiling leaves the plug-in: the
// limiter's look-ahead still holds the end of the silenced block, and that must come out as silence
// too, not as an unlimited burst at the start of the next block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/module/ModuleTestSupport.h"

namespace elvtest {
namespace {

constexpr int kBlock = 512;
constexpr int kPreRoll = 4800;  // 100 ms at 48 kHz: the set-up's fades have settled
constexpr int kBadBlock = kPreRoll / kBlock + 1;

struct BadValue {
  const char* name;
  double value;
};

constexpr BadValue kBadValues[] = {{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                   {"Infinity", std::numeric_limits<double>::infinity()},
                                   {"Huge", 1e300}};

struct Position {
  const char* name;
  int offset;  // within the bad block
};

constexpr Position kPositions[] = {{"Start", 0}, {"Middle", kBlock / 2}, {"End", kBlock - 1}};

struct LookAheadMode {
  const char* name;
  int switchIndex;
};

constexpr LookAheadMode kModes[] = {{"HiQuality", kLimiterHiQuality}, {"TruePeak", kLimiterTruePeak}};

TEST(GuardTrip, NothingAboveTheCeilingLeavesAfterASilencedBlock) {
  ScopedEnv guardOn("QUISTLEDEN_OUTPUT_GUARD", nullptr);
  // Music peaking at +6 dBFS into Threshold 0 and Ceiling 0 dB: everything that leaves the limiter
  // must stay at or below full scale.
  const auto music = TestMusic(2, kPreRoll + 6 * kBlock, 2.0);
  constexpr double kCeiling = 1.0;
  for (const auto sampleSize : {Vst::kSample32, Vst::kSample64})
    for (const auto& mode : kModes)
      for (const auto& bad : kBadValues)
        for (const auto& at : kPositions) {
          SCOPED_TRACE(std::string(sampleSize == Vst::kSample32 ? "32-bit " : "64-bit ") + mode.name + " " +
                       bad.name + " at " + at.name);
          PluginSession session({.sampleSize = sampleSize},
                                {{kSmootherActive, 0},
                                 {kLimiterThreshold, 0},
                                 {kLimiterCeiling, 0},
                                 {kWidth, 0},
                                 {mode.switchIndex, 1}});
          ASSERT_GT(session.Latency(), 0) << "the mode brings the look-ahead";
          auto input = music;
          input[0][kBadBlock * kBlock + at.offset] = bad.value;
          const auto output = session.Render(input, kBlock);

          double loudest = 0.0;
          int loudestAt = -1;
          double afterTrip = 0.0;
          for (int c = 0; c < 2; ++c)
            for (int i = 0; i < static_cast<int>(output[c].size()); ++i) {
              const double a = std::abs(output[c][i]);
              if (!(a <= loudest)) {
                loudest = a;
                loudestAt = i;
              }
              if (i >= kBadBlock * kBlock && i < (kBadBlock + 1) * kBlock)
                ASSERT_EQ(output[c][i], 0.0) << "the block with the bad sample is silenced, sample " << i;
              if (i >= (kBadBlock + 1) * kBlock) afterTrip = std::max(afterTrip, a);
            }
          EXPECT_LE(loudest, kCeiling) << "at sample " << loudestAt << " (the bad block starts at "
                                       << kBadBlock * kBlock << ")";
          EXPECT_GT(afterTrip, 0.5) << "the music comes back after the trip";
        }
}

}  // namespace
}  // namespace elvtest
