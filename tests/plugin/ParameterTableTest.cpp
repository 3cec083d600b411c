/*
 * Pins the parameter list as a newly built plug-in presents it: names, types, ranges, defaults,
 * curves and display texts. A table drives one parameterized test against a single shared
 * instance, and smaller tests with instances of their own cover exact defaults and the texts of
 * other settings. The shared instance has to stay untouched, because the table test also compares
 * current values with the defaults. Two rows use bare indices, 29 and 35, so reordering parameters
 * means revisiting them.
 */
#include "plugin/DisplayFunctions.h"
#include "plugin/Elvarossine.h"
#include "plugin/ParameterTable.h"

#include "tests/framework/TestPlug.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <set>
#include <string>

using iplug::IParam;
using namespace elvarossine::plugin;

namespace {

struct ParamCase {
  int index;
  const char* name;
  IParam::EParamType type;
  double defaultValue;
  double min;
  double max;
  // 0 for continuous parameters, 1 for switches, and the highest index for an enum: 2 for the
  // three width modes.
  int stepCount;
  // Selects the midpoint formula in the test; such a range needs a minimum above 0, since the
  // formula divides by it.
  bool exponential;
  IParam::EParamUnit unit;
  const char* defaultText;
};

void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

// Building the plug-in once for the suite is enough, as the cases only read from it. It is
// reference counted, so it is given back with release() and not deleted.
class Parameters : public ::testing::TestWithParam<ParamCase> {
protected:
  static void SetUpTestSuite() { sPlug = new Elvarossine(iplug::InstanceInfo{}); }
  static void TearDownTestSuite() {
    static_cast<Steinberg::Vst::IAudioProcessor*>(sPlug)->release();
    sPlug = nullptr;
  }
  static Elvarossine* sPlug;
};
Elvarossine* Parameters::sPlug = nullptr;

TEST_P(Parameters, MatchTheTable) {
  const auto& c = GetParam();
  const IParam* p = sPlug->GetParam(c.index);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->GetName(), c.name);
  EXPECT_EQ(p->Type(), c.type);
  // Close enough to tell the single-precision defaults (60.0000023841858) from the round ones.
  EXPECT_NEAR(p->GetDefault(), c.defaultValue, 1e-12) << c.name;
  // Holds only while no case writes to the shared instance.
  EXPECT_EQ(p->Value(), p->GetDefault());
  EXPECT_EQ(p->GetMin(), c.min);
  EXPECT_EQ(p->GetMax(), c.max);
  EXPECT_EQ(p->GetStepCount(), c.stepCount);
  EXPECT_STREQ(p->GetLabel(), "");
  EXPECT_STREQ(p->GetGroup(), "");
  EXPECT_EQ(p->Flags(), IParam::kFlagsNone);
  EXPECT_EQ(p->Unit(), c.unit);
  EXPECT_EQ(p->DisplayText(p->Value()), c.defaultText);
  // The value at half travel tells the curves apart. An exponential range has its geometric mean
  // there: 20 to 20000 gives 20 * sqrt(1000), about 632.5, where a linear one would give 10010.
  // The tolerance scales with the maximum, so for the -30 to 0 ranges it is zero and the midpoint
  // must be exactly -15.
  if (c.type == IParam::kTypeDouble) {
    const double mid = p->FromNormalized(0.5);
    EXPECT_NEAR(mid, c.exponential ? c.min * std::sqrt(c.max / c.min) : 0.5 * (c.min + c.max), 1e-9 * c.max) << c.name;
  }
}

constexpr auto kB = IParam::kTypeBool;
constexpr auto kD = IParam::kTypeDouble;
constexpr auto kCustom = IParam::kUnitCustom;

// The texts also pin the rounding: 44.8 ms shows as "45 ms", and frequencies of 2500 and 10000
// show three digits in kHz, "2.50 kHz" and "10.0 kHz". Nodes 2 to 5 appear with their frequency
// only, the setting in which their defaults differ here.
INSTANTIATE_TEST_SUITE_P(
    Table, Parameters,
    ::testing::Values(
        ParamCase{kBypass, "Bypass", kB, 0, 0, 1, 1, false, kCustom, "off"},
        ParamCase{kSmootherActive, "Smoother Active", kB, 1, 0, 1, 1, false, kCustom, "on"},
        ParamCase{kSmootherDepth, "Smoother Depth", kD, 0, 0, 100, 0, false, IParam::kUnitPercentage, "0 %"},
        ParamCase{kSmootherDetail, "Smoother Detail", kD, 60.0000023841858, 0, 100, 0, false, IParam::kUnitPercentage, "60 %"},
        ParamCase{kSmootherAttack, "Smoother Attack", kD, 44.7999992370605, 0.5, 50, 0, true, IParam::kUnitMilliseconds, "45 ms"},
        ParamCase{kSmootherRelease, "Smoother Release", kD, 60, 10, 500, 0, true, IParam::kUnitMilliseconds, "60 ms"},
        ParamCase{kNode1Freq, "Node 1 Freq", kD, 100, 20, 20000, 0, true, IParam::kUnitFrequency, "100 Hz"},
        ParamCase{kNode1Threshold, "Node 1 Threshold", kD, 12, 0, 12, 0, false, IParam::kUnitDB, "+12.0 dB"},
        ParamCase{kNode1Q, "Node 1 Q", kD, 1, 0.3, 8, 0, true, kCustom, "1.00"},
        ParamCase{kNode1On, "Node 1 On", kB, 1, 0, 1, 1, false, kCustom, "on"},
        ParamCase{kNode2Freq, "Node 2 Freq", kD, 300, 20, 20000, 0, true, IParam::kUnitFrequency, "300 Hz"},
        ParamCase{kNode3Freq, "Node 3 Freq", kD, 800, 20, 20000, 0, true, IParam::kUnitFrequency, "800 Hz"},
        ParamCase{kNode4Freq, "Node 4 Freq", kD, 2500, 20, 20000, 0, true, IParam::kUnitFrequency, "2.50 kHz"},
        ParamCase{kNode5Freq, "Node 5 Freq", kD, 5000, 20, 20000, 0, true, IParam::kUnitFrequency, "5.00 kHz"},
        ParamCase{kNode6Freq, "Node 6 Freq", kD, 10000, 20, 20000, 0, true, IParam::kUnitFrequency, "10.0 kHz"},
        ParamCase{kNode6Q, "Node 6 Q", kD, 1, 0.3, 8, 0, true, kCustom, "1.00"},
        ParamCase{29, "Node 6 On", kB, 1, 0, 1, 1, false, kCustom, "on"},
        ParamCase{kNode1Depth, "Node 1 Depth", kD, 100, 0, 100, 0, false, IParam::kUnitPercentage, "100 %"},
        ParamCase{35, "Node 6 Depth", kD, 100, 0, 100, 0, false, IParam::kUnitPercentage, "100 %"},
        ParamCase{kWidthActive, "Width Active", kB, 1, 0, 1, 1, false, kCustom, "on"},
        ParamCase{kWidth, "Width", kD, 0, -100, 100, 0, false, kCustom, "0"},
        ParamCase{kWidthMode, "Width Mode", IParam::kTypeEnum, 0, 0, 2, 2, false, kCustom, "AUTO"},
        ParamCase{kLimiterActive, "Limiter Active", kB, 1, 0, 1, 1, false, kCustom, "on"},
        ParamCase{kLimiterThreshold, "Limiter Threshold", kD, 0, -30, 0, 0, false, IParam::kUnitDB, "0.0 dB"},
        ParamCase{kLimiterCeiling, "Limiter Ceiling", kD, -2, -30, 0, 0, false, IParam::kUnitDB, "-2.0 dB"},
        ParamCase{kLimiterTruePeak, "Limiter True Peak", kB, 0, 0, 1, 1, false, kCustom, "off"},
        ParamCase{kLimiterHiQuality, "Limiter Hi-Quality", kB, 0, 0, 1, 1, false, kCustom, "off"},
        ParamCase{kLimiterLink, "Limiter Link", kB, 0, 0, 1, 1, false, kCustom, "off"}));

// The defaults come from floats, and 0.6f widened to double is slightly above 0.6, which gives
// 60.0000023841858 after the multiplication. The comparison is exact, so writing a round 60.0 or
// 44.8 as the default fails.
TEST(ParameterDefaults, SmootherDefaultsAreTheSettingsRecordsWidened) {
  testing_vst3::PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
  EXPECT_EQ(plug->GetParam(kSmootherDetail)->GetDefault(), static_cast<double>(0.6f) * 100.0);
  EXPECT_EQ(plug->GetParam(kSmootherAttack)->GetDefault(), static_cast<double>(44.8f));
  EXPECT_NE(plug->GetParam(kSmootherDetail)->GetDefault(), 60.0);
}

// A set drops duplicates, so two parameters sharing a name would leave fewer than 45 entries. The
// literal 45 appears twice and has to be raised in both places when a parameter is added.
TEST(ParameterNames, EveryIndexHasItsOwnName) {
  EXPECT_EQ(kNumParams, 45);
  std::set<std::string> names;
  for (int i = 0; i < kNumParams; ++i) {
    const std::string name = ParameterName(i);
    EXPECT_FALSE(name.empty()) << i;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 45u);
  EXPECT_EQ(ParameterName(kNode3Threshold), "Node 3 Threshold");
  EXPECT_EQ(ParameterName(kNode5Depth), "Node 5 Depth");
  // One past the last index is answered with an empty name.
  EXPECT_EQ(ParameterName(kNumParams), "");
}

// Covers the values that are not defaults; the table already checks mode 0, "AUTO", and the switch
// text "off".
TEST(ParameterTexts, WidthModeAndSwitchTexts) {
  testing_vst3::PlugHandle<Elvarossine> plug(new Elvarossine(iplug::InstanceInfo{}));
  const IParam* mode = plug->GetParam(kWidthMode);
  EXPECT_EQ(mode->DisplayText(1), "STEREO");
  EXPECT_EQ(mode->DisplayText(2), "MONO");
  EXPECT_EQ(plug->GetParam(kLimiterLink)->DisplayText(1), "on");
  EXPECT_EQ(plug->NParams(), kNumParams);
}

} // namespace
