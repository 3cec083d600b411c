// The 45 parameters and the host's bypass, as getParameterInfo, getParamStringByValue and the
// normalised/plain conversions show them to a host.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/module/ModuleTestSupport.h"

namespace elvtest {
namespace {

using elvarossine::host::DisplayText;
using elvarossine::host::ParameterDescription;

// Compares the plug-in's parameter list with a hand-written table, then asks the edit controller
// for texts and conversions. The fixture loads the built module for every test, takes the host
// bypass out of the list and keeps the rest in mOwn, where a parameter's position serves as its
// index. Each test therefore asserts the size of mOwn before it indexes it. Values in a
// parameter's own units go through the controller's conversion to normalised first, the form in
// which a host passes them. Kind decides only which step count the table expects.
enum class Kind { kOnOff, kList, kDouble };

// One row of the table. The default, min and max are in the parameter's own units, while
// defaultText is the exact string the controller must return, unit included.
struct Expected {
  int index;
  std::string title;
  Kind kind;
  double defaultPlain;
  double min;
  double max;
  std::string defaultText;
};

// Builds the table in index order: 0 to 5 literally, 6 to 29 as four parameters per node, 30 to 35
// as the node depths, then 36 to 44. A parameter added or moved here shifts the expected
// identifiers too.
std::vector<Expected> ExpectedParameters() {
  std::vector<Expected> e = {
      {0, "Bypass", Kind::kOnOff, 0, 0, 1, "off"},
      {1, "Smoother Active", Kind::kOnOff, 1, 0, 1, "on"},
      {2, "Smoother Depth", Kind::kDouble, 0, 0, 100, "0 %"},
      {3, "Smoother Detail", Kind::kDouble, 60.0000023841858, 0, 100, "60 %"},
      {4, "Smoother Attack", Kind::kDouble, 44.7999992370605, 0.5, 50, "45 ms"},
      {5, "Smoother Release", Kind::kDouble, 60, 10, 500, "60 ms"},
  };
  // Runs parallel to freqTexts, so entry n - 1 of both belongs to node n.
  const double freqs[6] = {100, 300, 800, 2500, 5000, 10000};
  const char* freqTexts[6] = {"100 Hz", "300 Hz", "800 Hz", "2.50 kHz", "5.00 kHz", "10.0 kHz"};
  for (int n = 1; n <= 6; ++n) {
    const std::string node = "Node " + std::to_string(n);
    // Node 1 takes 6 to 9 and node 6 takes 26 to 29, since 6 + 4 * 5 = 26.
    const int base = 6 + 4 * (n - 1);
    e.push_back({base, node + " Freq", Kind::kDouble, freqs[n - 1], 20, 20000, freqTexts[n - 1]});
    e.push_back({base + 1, node + " Threshold", Kind::kDouble, 12, 0, 12, "+12.0 dB"});
    e.push_back({base + 2, node + " Q", Kind::kDouble, 1, 0.3, 8, "1.00"});
    e.push_back({base + 3, node + " On", Kind::kOnOff, 1, 0, 1, "on"});
  }
  // The depths are not part of the blocks of four. They follow all the nodes, from 29 + 1 = 30 up
  // to 29 + 6 = 35.
  for (int n = 1; n <= 6; ++n)
    e.push_back({29 + n, "Node " + std::to_string(n) + " Depth", Kind::kDouble, 100, 0, 100, "100 %"});
  e.push_back({36, "Width Active", Kind::kOnOff, 1, 0, 1, "on"});
  e.push_back({37, "Width", Kind::kDouble, 0, -100, 100, "0"});
  e.push_back({38, "Width Mode", Kind::kList, 0, 0, 2, "AUTO"});
  e.push_back({39, "Limiter Active", Kind::kOnOff, 1, 0, 1, "on"});
  e.push_back({40, "Limiter Threshold", Kind::kDouble, 0, -30, 0, "0.0 dB"});
  e.push_back({41, "Limiter Ceiling", Kind::kDouble, -2, -30, 0, "-2.0 dB"});
  e.push_back({42, "Limiter True Peak", Kind::kOnOff, 0, 0, 1, "off"});
  e.push_back({43, "Limiter Hi-Quality", Kind::kOnOff, 0, 0, 1, "off"});
  e.push_back({44, "Limiter Link", Kind::kOnOff, 0, 0, 1, "off"});
  return e;
}

class ParametersTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use mHosted without
  // checking it for null.
  void SetUp() override {
    std::string error;
    mHosted = HostedPlugin::Load(kModulePath, {}, error);
    ASSERT_TRUE(mHosted) << error;
    mParams = mHosted->Instance().Parameters();
    // Filtering keeps the host's order, which is what lets a position in mOwn stand for the index
    // wherever the bypass sits in the full list.
    for (const auto& p : mParams)
      if (!p.IsHostBypass()) mOwn.push_back(p);
  }
  Vst::IEditController* Controller() const { return mHosted->Instance().Controller(); }
  // The text the host shows for a value in the parameter's own units.
  std::optional<std::string> TextOfPlain(int index, double plain) const {
    // at() throws for an index outside the list, where operator[] would read past its end.
    const auto id = mOwn.at(static_cast<std::size_t>(index)).id;
    return DisplayText(Controller(), id, Controller()->plainParamToNormalized(id, plain));
  }

  // Owns the loaded plug-in. Controller() dereferences it, so it is usable only once SetUp has
  // succeeded.
  std::unique_ptr<HostedPlugin> mHosted;
  std::vector<ParameterDescription> mParams;
  std::vector<ParameterDescription> mOwn;  // the 45, in order
};

// The expected 46 is the plug-in's 45 parameters plus one bypass added for the host, which is a
// separate parameter from the one titled "Bypass" at index 0.
TEST_F(ParametersTest, FortyFiveParametersPlusTheHostBypass) {
  EXPECT_EQ(Controller()->getParameterCount(), 46);
  ASSERT_EQ(mParams.size(), 46u);
  ASSERT_EQ(mOwn.size(), 45u);
  int bypassCount = 0;
  // Counted over the full list, because a second bypass would also vanish from mOwn.
  for (const auto& p : mParams) bypassCount += p.IsHostBypass() ? 1 : 0;
  EXPECT_EQ(bypassCount, 1) << "exactly one parameter carries kIsBypass";
  const auto bypass = elvarossine::host::FindHostBypass(mParams);
  // Fatal, since the lines below dereference the optional.
  ASSERT_TRUE(bypass);
  EXPECT_EQ(bypass->stepCount, 1);
  EXPECT_TRUE(bypass->flags & Vst::ParameterInfo::kCanAutomate);
  EXPECT_EQ(bypass->defaultNormalized, 0.0);
  // A shared identifier would make the host's bypass and one of the 45 indistinguishable in
  // automation.
  for (const auto& p : mOwn) EXPECT_NE(p.id, bypass->id);
}

TEST_F(ParametersTest, IdentifiersAreTheParameterIndices) {
  // Hosts store automation and project data under these identifiers; they must never move.
  ASSERT_EQ(mOwn.size(), 45u);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(mOwn[i].id, static_cast<Vst::ParamID>(i)) << mOwn[i].title;
  // These two titles pin the last index of each node group: 6 + 4 * 5 + 3 = 29 for the switches
  // and 29 + 6 = 35 for the depths.
  EXPECT_EQ(mOwn[29].title, "Node 6 On");
  EXPECT_EQ(mOwn[35].title, "Node 6 Depth");
}

TEST_F(ParametersTest, TitlesStepsDefaultsAndDefaultTexts) {
  ASSERT_EQ(mOwn.size(), 45u);
  for (const auto& e : ExpectedParameters()) {
    // Adds the title to every failure message in this pass of the loop, as the checks themselves
    // show only values.
    SCOPED_TRACE(e.title);
    const auto& p = mOwn.at(static_cast<std::size_t>(e.index));
    EXPECT_EQ(p.title, e.title);
    // The expected texts already carry their unit, as in "45 ms", so the separate units field has
    // to be empty.
    EXPECT_EQ(p.units, "");
    EXPECT_TRUE(p.flags & Vst::ParameterInfo::kCanAutomate);
    // The mask fails the test if any one of the three flags is set.
    EXPECT_FALSE(p.flags & (Vst::ParameterInfo::kIsReadOnly | Vst::ParameterInfo::kIsBypass |
                            Vst::ParameterInfo::kIsHidden));
    // A step count is one less than the number of values: 1 for off and on, 2 for the list's
    // values 0, 1 and 2, and 0 for a continuous parameter.
    const int expectedSteps = e.kind == Kind::kOnOff ? 1 : e.kind == Kind::kList ? 2 : 0;
    EXPECT_EQ(p.stepCount, expectedSteps);

    const double defaultPlain = Controller()->normalizedParamToPlain(p.id, p.defaultNormalized);
    // The tolerance is relative above 1 and absolute below it: 1e-5 for a default of 10000, but
    // still 1e-9 for a default of 0, where a purely relative one would shrink to nothing.
    EXPECT_NEAR(defaultPlain, e.defaultPlain, 1e-9 * std::max(1.0, std::abs(e.defaultPlain)));
    EXPECT_NEAR(Controller()->normalizedParamToPlain(p.id, 0.0), e.min, 1e-9 * std::max(1.0, std::abs(e.min)));
    EXPECT_NEAR(Controller()->normalizedParamToPlain(p.id, 1.0), e.max, 1e-9 * std::max(1.0, std::abs(e.max)));
    // A fresh instance stands at its defaults.
    EXPECT_NEAR(Controller()->getParamNormalized(p.id), p.defaultNormalized, 1e-12);
    // A refused text becomes "<refused>", which matches no row and so shows up as a failure.
    EXPECT_EQ(DisplayText(Controller(), p.id, p.defaultNormalized).value_or("<refused>"), e.defaultText);
  }
}

// Two defaults are single-precision numbers widened to double. Each is checked twice: close to the
// widened value, and measurably away from the round one. Detail lies about 2.4e-6 above 60 and
// attack about 7.6e-7 below 44.8, which is why the second limits are 1e-6 and 1e-7.
TEST_F(ParametersTest, SinglePrecisionDefaultsReadBackUnrounded) {
  ASSERT_EQ(mOwn.size(), 45u);
  const double detail = Controller()->normalizedParamToPlain(mOwn[kSmootherDetail].id, mOwn[kSmootherDetail].defaultNormalized);
  const double attack = Controller()->normalizedParamToPlain(mOwn[kSmootherAttack].id, mOwn[kSmootherAttack].defaultNormalized);
  EXPECT_NEAR(detail, 60.0000023841858, 1e-11);
  EXPECT_GT(std::abs(detail - 60.0), 1e-6);
  EXPECT_NEAR(attack, 44.7999992370605, 1e-11);
  EXPECT_GT(std::abs(attack - 44.8), 1e-7);
}

struct TextCase {
  int index;
  double plain;
  std::vector<std::string> texts;  // the text; two only where the value is an exact rounding midpoint
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << "param " << c.index << " at " << c.plain; }

// WithParamInterface adds the parameter to a fixture that already derives from Test. TestWithParam
// would bring in Test a second time.
class DisplayTextTest : public ParametersTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DisplayTextTest, HostSeesTheText) {
  ASSERT_EQ(mOwn.size(), 45u);
  const auto& c = GetParam();
  const auto text = TextOfPlain(c.index, c.plain);
  // Separates a refusal from a wrong text, and guards the dereference that follows.
  ASSERT_TRUE(text) << "getParamStringByValue refused";
  // Any listed text is accepted, though the failure message names only the first.
  EXPECT_NE(std::find(c.texts.begin(), c.texts.end(), *text), c.texts.end())
      << "got \"" << *text << "\", expected \"" << c.texts.front() << "\"";
}

// An exact midpoint (9.95 ms at one decimal, +0.5 rounded to an integer) reaches the plug-in as
// a normalised value whose plain value may lie an ulp to either side, so both neighbours count there.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DisplayTextTest,
    ::testing::Values(
        // DisplayFrequency
        TextCase{kNode1Freq, 20, {"20 Hz"}}, TextCase{kNode1Freq, 999.4, {"999 Hz"}},
        TextCase{kNode1Freq, 999.6, {"1000 Hz"}}, TextCase{kNode1Freq, 1000, {"1.00 kHz"}},
        TextCase{kNode1Freq, 9999, {"10.00 kHz"}}, TextCase{kNode1Freq, 10000, {"10.0 kHz"}},
        TextCase{kNode1Freq, 20000, {"20.0 kHz"}},
        // DisplayMilliseconds
        TextCase{kSmootherAttack, 0.5, {"0.5 ms"}}, TextCase{kSmootherAttack, 9.94, {"9.9 ms"}},
        TextCase{kSmootherAttack, 9.95, {"9.9 ms", "10.0 ms"}}, TextCase{kSmootherAttack, 9.96, {"10.0 ms"}},
        TextCase{kSmootherAttack, 10, {"10 ms"}}, TextCase{kSmootherRelease, 500, {"500 ms"}},
        // DisplaySignedInteger
        TextCase{kWidth, 0.4, {"0"}}, TextCase{kWidth, 0.5, {"+1", "0"}}, TextCase{kWidth, -0.5, {"-1"}},
        TextCase{kWidth, 100, {"+100"}}, TextCase{kWidth, -100, {"-100"}}, TextCase{kWidth, 0, {"0"}},
        // DisplaySignedDb, DisplayDb, DisplayPercent, the framework's default text
        TextCase{kNode1Threshold, 0, {"+0.0 dB"}}, TextCase{kNode1Threshold, 6.5, {"+6.5 dB"}},
        TextCase{kLimiterCeiling, -30, {"-30.0 dB"}}, TextCase{kLimiterThreshold, -0.3, {"-0.3 dB"}},
        TextCase{kSmootherDepth, 100, {"100 %"}}, TextCase{kSmootherDepth, 37.4, {"37 %"}},
        TextCase{kNode1Q, 0.3, {"0.30"}}, TextCase{kNode1Q, 8, {"8.00"}}, TextCase{kNode1Q, 2.25, {"2.25"}},
        // On/off and list texts
        TextCase{kLimiterTruePeak, 1, {"on"}}, TextCase{kBypass, 0, {"off"}},
        TextCase{kWidthMode, 1, {"STEREO"}}, TextCase{kWidthMode, 2, {"MONO"}}));

TEST_F(ParametersTest, PlainValuesSurviveTheRoundTripThroughNormalised) {
  // A host stores normalised values; the plain values a user sets must come back.
  ASSERT_EQ(mOwn.size(), 45u);
  // Covers both ends of a range, values inside it, a negative value, a list entry and a switch.
  const std::vector<std::pair<int, double>> cases = {
      {kNode1Freq, 1000}, {kNode1Freq, 20}, {kNode1Freq, 20000}, {kSmootherAttack, 10}, {kSmootherRelease, 123.4},
      {kNode1Q, 0.71},    {kWidth, -42},    {kLimiterCeiling, -6.3}, {kWidthMode, 2},   {kLimiterLink, 1}};
  for (const auto& [index, plain] : cases) {
    const auto id = mOwn[static_cast<std::size_t>(index)].id;
    // Both conversions run in one go without storing the value in the controller, so the cases
    // cannot influence each other.
    const double back = Controller()->normalizedParamToPlain(id, Controller()->plainParamToNormalized(id, plain));
    EXPECT_NEAR(back, plain, 1e-9 * std::max(1.0, std::abs(plain))) << mOwn[static_cast<std::size_t>(index)].title;
  }
}

// Exact comparison is right here because a stepped parameter's plain values are whole numbers. The
// list has three values, so 0.4 must give 1 and 0.9 must give 2; a switch has two, so 0.7 gives 1
// and 0.2 gives 0.
TEST_F(ParametersTest, SteppedParametersSnapToWholeSteps) {
  ASSERT_EQ(mOwn.size(), 45u);
  // Normalised values between the steps land on a step.
  EXPECT_EQ(Controller()->normalizedParamToPlain(mOwn[kWidthMode].id, 0.4), 1.0);
  EXPECT_EQ(Controller()->normalizedParamToPlain(mOwn[kWidthMode].id, 0.9), 2.0);
  EXPECT_EQ(Controller()->normalizedParamToPlain(mOwn[kLimiterTruePeak].id, 0.7), 1.0);
  EXPECT_EQ(Controller()->normalizedParamToPlain(mOwn[kLimiterTruePeak].id, 0.2), 0.0);
  // The same must hold for a plain value between steps: 1.2 shows the text of step 1. A refusal
  // turns into an empty string and fails.
  EXPECT_EQ(TextOfPlain(kWidthMode, 1.2).value_or(""), "STEREO");
}

}  // namespace
}  // namespace elvtest
