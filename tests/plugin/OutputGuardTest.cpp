#include "plugin/OutputGuard.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

using namespace elvarossine::plugin;

namespace {

struct EnvCase {
  const char* value; // null: unset
  bool enabled;
};

// Streaming a null char pointer is undefined, so the unset case gets a text of its own.
void PrintTo(const EnvCase& c, std::ostream* os) { *os << (c.value ? c.value : "(unset)"); }

class GuardSwitch : public ::testing::TestWithParam<EnvCase> {};

TEST_P(GuardSwitch, OnlyTheExactValueOffDisablesIt) {
  EXPECT_EQ(OutputGuardEnabledFor(GetParam().value), GetParam().enabled);
}

// The comparison is exact: other case, surrounding blanks and "0" all leave the guard on, as does
// an empty or unset variable.
INSTANTIATE_TEST_SUITE_P(Table, GuardSwitch,
                         ::testing::Values(EnvCase{nullptr, true}, EnvCase{"", true}, EnvCase{"OFF", true},
                                           EnvCase{"Off", true}, EnvCase{"off ", true}, EnvCase{" off", true},
                                           EnvCase{"0", true}, EnvCase{"off", false}));

// Changes the environment of the whole test process, and so ends with the variable unset.
TEST(GuardSwitch, ReadsTheEnvironment) {
  ::setenv("QUISTLEDEN_OUTPUT_GUARD", "off", 1);
  EXPECT_FALSE(OutputGuardEnabledFromEnvironment());
  ::setenv("QUISTLEDEN_OUTPUT_GUARD", "off\n", 1);
  EXPECT_TRUE(OutputGuardEnabledFromEnvironment());
  ::unsetenv("QUISTLEDEN_OUTPUT_GUARD");
  EXPECT_TRUE(OutputGuardEnabledFromEnvironment());
}

struct SampleCase {
  double bad;
  bool finite;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.bad; }

class FiniteScan : public ::testing::TestWithParam<SampleCase> {};

// The bad sample is the last one of the last channel, so a scan that stops one short in either
// direction misses it. The two narrower scans leave it out on purpose and must pass.
TEST_P(FiniteScan, FindsSamplesBeyondTheLargestFloatInAnyChannel) {
  std::vector<double> a(64, 0.5), b(64, -0.5);
  b[63] = GetParam().bad;
  double* channels[2] = {a.data(), b.data()};
  EXPECT_EQ(AllSamplesFinite(channels, 2, 64), GetParam().finite);
  EXPECT_TRUE(AllSamplesFinite(channels, 1, 64)); // the bad sample is not in the scanned channels
  EXPECT_TRUE(AllSamplesFinite(channels, 2, 63));
}

// 3.5e38 is finite as a double but above FLT_MAX, about 3.4028e38. The limit itself still passes,
// and so does the subnormal 1e-310.
INSTANTIATE_TEST_SUITE_P(Table, FiniteScan,
                         ::testing::Values(SampleCase{std::numeric_limits<double>::quiet_NaN(), false},
                                           SampleCase{std::numeric_limits<double>::infinity(), false},
                                           SampleCase{-std::numeric_limits<double>::infinity(), false},
                                           SampleCase{3.5e38, false}, SampleCase{-3.5e38, false},
                                           SampleCase{static_cast<double>(FLT_MAX), true},
                                           SampleCase{-static_cast<double>(FLT_MAX), true}, SampleCase{1e-310, true}));

// The scan tests several samples per step: a bad sample is found at every position of a step
// and of the remainder after the last whole step, in either channel.
TEST(FiniteScan, FindsABadSampleAtEveryPosition) {
  for (int frames : {1, 7, 8, 9, 23, 64}) {
    for (int channel = 0; channel < 2; ++channel) {
      for (int at = 0; at < frames; ++at) {
        std::vector<double> a(static_cast<size_t>(frames), 0.25), b(static_cast<size_t>(frames), -0.25);
        (channel == 0 ? a : b)[static_cast<size_t>(at)] = std::numeric_limits<double>::quiet_NaN();
        double* channels[2] = {a.data(), b.data()};
        EXPECT_FALSE(AllSamplesFinite(channels, 2, frames)) << frames << " " << channel << " " << at;
        EXPECT_TRUE(AllSamplesFinite(channels, 2, at)) << frames << " " << at;  // just before it
      }
    }
  }
}

// A null channel list, no channels and no frames each count as finite; the NaNs would show if a
// sample were read.
TEST(FiniteScan, NothingToScanIsFinite) {
  EXPECT_TRUE(AllSamplesFinite(nullptr, 2, 10));
  std::vector<double> a(4, std::nan(""));
  double* channels[1] = {a.data()};
  EXPECT_TRUE(AllSamplesFinite(channels, 0, 4));
  EXPECT_TRUE(AllSamplesFinite(channels, 1, 0));
}

// The count is 2, so the third channel keeps its 2.0. The second is silenced although its samples
// were finite.
TEST(Sanitize, SilencesEveryGivenChannel) {
  std::vector<double> a(8, std::nan("")), b(8, 1.0), c(8, 2.0);
  double* channels[3] = {a.data(), b.data(), c.data()};
  OutputGuard::Sanitize(channels, 2, 8);
  EXPECT_EQ(a, std::vector<double>(8, 0.0));
  EXPECT_EQ(b, std::vector<double>(8, 0.0));
  EXPECT_EQ(c, std::vector<double>(8, 2.0));
  OutputGuard::Sanitize(nullptr, 2, 8); // no crash
}

} // namespace
