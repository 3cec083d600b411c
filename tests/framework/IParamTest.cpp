#include "framework/IParam.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

using iplug::IParam;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The default is on, so a fallback to the default can be told apart from a fallback to zero.
void MakeBool(IParam& p) { p.InitBool("Switch", true); }
void MakeEnum(IParam& p) { p.InitEnum("Mode", 0, {"AUTO", "STEREO", "MONO"}); }
void MakeLinear(IParam& p) { p.InitDouble("Width", 0.0, -100.0, 100.0, 1.0); }
// An exponential shape needs a minimum above zero, as it works on the ratio of maximum to minimum.
void MakeExp(IParam& p) { p.InitDouble("Freq", 1000.0, 20.0, 20000.0, 0.1, "", 0, "", IParam::ShapeExp()); }
void MakeFine(IParam& p) { p.InitDouble("Q", 1.0, 0.3, 8.0, 0.01, "", 0, "", IParam::ShapeExp()); }

struct ConstrainCase {
  const char* what;
  void (*make)(IParam&);
  double in;
  double out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. It makes a failing case print its description instead of raw bytes.
void PrintTo(const ConstrainCase& c, std::ostream* os) { *os << c.what; }

class IParamConstrain : public ::testing::TestWithParam<ConstrainCase> {};

// Switches and lists round to whole values, while doubles are only clamped: 12.345 stays as it is
// despite a step of 1. NaN gives the default.
TEST_P(IParamConstrain, SetKeepsValuesInsideTheRangeAndOnWholeSteps) {
  const auto& c = GetParam();
  IParam p;
  c.make(p);
  p.Set(c.in);
  EXPECT_DOUBLE_EQ(p.Value(), c.out) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IParamConstrain,
    ::testing::Values(ConstrainCase{"bool rounds down", MakeBool, 0.49, 0.0}, ConstrainCase{"bool rounds up", MakeBool, 0.5, 1.0},
                      ConstrainCase{"bool above range", MakeBool, 7.0, 1.0}, ConstrainCase{"bool below range", MakeBool, -3.0, 0.0},
                      ConstrainCase{"bool NaN gives default", MakeBool, kNaN, 1.0},
                      ConstrainCase{"enum rounds half up", MakeEnum, 1.5, 2.0}, ConstrainCase{"enum rounds", MakeEnum, 1.4, 1.0},
                      ConstrainCase{"enum above range", MakeEnum, 5.0, 2.0},
                      ConstrainCase{"double is not rounded to its step", MakeLinear, 12.345, 12.345},
                      ConstrainCase{"double clamps high", MakeLinear, 1e9, 100.0},
                      ConstrainCase{"double clamps -inf", MakeLinear, -std::numeric_limits<double>::infinity(), -100.0},
                      ConstrainCase{"double NaN gives default", MakeExp, kNaN, 1000.0},
                      ConstrainCase{"exp clamps low", MakeExp, 0.0, 20.0}));

struct ShapeCase {
  void (*make)(IParam&);
  double normalized;
  double value;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.normalized << " is " << c.value; }

class IParamShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(IParamShape, MapsBetweenNormalizedAndValueBothWays) {
  const auto& c = GetParam();
  IParam p;
  c.make(p);
  // The tolerance grows with values above 1. Halfway along an exponential range lies the geometric
  // mean, for 20 to 20000 about 632.5.
  EXPECT_NEAR(p.FromNormalized(c.normalized), c.value, 1e-9 * std::max(1.0, std::fabs(c.value)));
  EXPECT_NEAR(p.ToNormalized(c.value), c.normalized, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, IParamShape,
                         ::testing::Values(ShapeCase{MakeLinear, 0.0, -100.0}, ShapeCase{MakeLinear, 0.5, 0.0},
                                           ShapeCase{MakeLinear, 0.75, 50.0}, ShapeCase{MakeExp, 0.0, 20.0},
                                           ShapeCase{MakeExp, 0.5, 20.0 * std::sqrt(1000.0)},
                                           ShapeCase{MakeExp, 1.0, 20000.0}, ShapeCase{MakeEnum, 0.5, 1.0},
                                           ShapeCase{MakeBool, 1.0, 1.0}));

TEST(IParam, RoundTripsThroughTheNormalizedValueLandOnTheStepGrid) {
  IParam freq, attack;
  MakeExp(freq);
  attack.InitDouble("Attack", 44.8, 0.5, 50.0, 0.01, "", 0, "", IParam::ShapeExp());
  for (double v : {20.0, 100.0, 999.9, 1000.0, 1000.1, 9999.0, 10000.0, 20000.0})
    EXPECT_EQ(freq.FromNormalized(freq.ToNormalized(v)), v) << v;
  for (double v : {0.5, 9.95, 9.96, 10.0, 50.0})
    EXPECT_EQ(attack.FromNormalized(attack.ToNormalized(v)), v) << v;
  // Values between the steps are kept as they are.
  EXPECT_NEAR(freq.FromNormalized(freq.ToNormalized(1000.03)), 1000.03, 1e-9);
  EXPECT_NE(freq.FromNormalized(freq.ToNormalized(1000.03)), 1000.0);
}

TEST(IParam, NormalizedValuesOutsideZeroToOneAreClampedAndNaNGivesTheDefault) {
  IParam p;
  MakeExp(p);
  EXPECT_DOUBLE_EQ(p.FromNormalized(1.7), 20000.0);
  EXPECT_DOUBLE_EQ(p.FromNormalized(-0.5), 20.0);
  EXPECT_DOUBLE_EQ(p.FromNormalized(kNaN), 1000.0);
  // SetNormalized clamps as well, so reading the position back gives 1, not 3.
  p.SetNormalized(3.0);
  EXPECT_DOUBLE_EQ(p.GetNormalized(), 1.0);
  EXPECT_DOUBLE_EQ(p.ToNormalized(1e12), 1.0);
}

struct DisplayCase {
  void (*make)(IParam&);
  double value;
  const char* text;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.value << " reads " << c.text; }

class IParamDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Steps of 0.01, 0.1 and 1 show two, one and no decimals. 0.305 reads 0.30 because the nearest
// double lies just below it, and list index 9 is clamped to the last label.
TEST_P(IParamDisplay, DefaultTextsShowAsManyDecimalsAsTheStep) {
  const auto& c = GetParam();
  IParam p;
  c.make(p);
  EXPECT_EQ(p.DisplayText(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, IParamDisplay,
                         ::testing::Values(DisplayCase{MakeFine, 1.0, "1.00"}, DisplayCase{MakeFine, 0.305, "0.30"},
                                           DisplayCase{MakeFine, 7.999, "8.00"}, DisplayCase{MakeExp, 1234.56, "1234.6"},
                                           DisplayCase{MakeLinear, -3.4, "-3"}, DisplayCase{MakeBool, 0.0, "off"},
                                           DisplayCase{MakeBool, 1.0, "on"}, DisplayCase{MakeEnum, 2.0, "MONO"},
                                           DisplayCase{MakeEnum, 9.0, "MONO"}));

TEST(IParam, DisplayFunctionIsUsedWhenGiven) {
  IParam p;
  p.InitDouble("Gain", -2.0, -30.0, 0.0, 0.1, "", 0, "", IParam::ShapeLinear(), IParam::kUnitDB,
               [](double v, std::string& s) { s = "gain " + std::to_string(static_cast<int>(v)); });
  EXPECT_EQ(p.DisplayText(-12.0), "gain -12");
  EXPECT_EQ(p.Unit(), IParam::kUnitDB);
}

void MakeHertz(IParam& p) {
  p.InitDouble("Freq", 1000.0, 20.0, 20000.0, 0.1, "", 0, "", IParam::ShapeExp(), IParam::kUnitFrequency);
}
void MakeDecibels(IParam& p) {
  p.InitDouble("Ceiling", -2.0, -30.0, 0.0, 0.1, "", 0, "", IParam::ShapeLinear(), IParam::kUnitDB);
}
void MakeMilliseconds(IParam& p) {
  p.InitDouble("Attack", 10.0, 0.5, 50.0, 0.01, "", 0, "", IParam::ShapeExp(), IParam::kUnitMilliseconds);
}
void MakePercent(IParam& p) {
  p.InitDouble("Depth", 0.0, 0.0, 100.0, 0.1, "", 0, "", IParam::ShapeLinear(), IParam::kUnitPercentage);
}
void MakeLabelled(IParam& p) { p.InitDouble("Ratio", 2.0, 1.0, 20.0, 0.1, ":1"); }

struct TextCase {
  const char* what;
  void (*make)(IParam&);
  const char* text;
  bool ok;
  double value;  // when ok
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class IParamText : public ::testing::TestWithParam<TextCase> {};

TEST_P(IParamText, TextsTurnBackIntoValuesOfTheirOwnKindOnly) {
  const auto& c = GetParam();
  IParam p;
  c.make(p);
  double v = -12345.0;
  EXPECT_EQ(p.StringToValue(c.text, v), c.ok) << c.text;
  if (c.ok)
    EXPECT_NEAR(v, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.text;
  else
    EXPECT_EQ(v, -12345.0) << "a refused text leaves the value alone";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IParamText,
    ::testing::Values(
        TextCase{"list text", MakeEnum, "STEREO", true, 1.0}, TextCase{"list text in another case", MakeEnum, "stereo", false, 0},
        TextCase{"list index", MakeEnum, "2", true, 2.0}, TextCase{"list index with a unit", MakeEnum, "2 dB", false, 0},
        TextCase{"switch text", MakeBool, "off", true, 0.0}, TextCase{"switch number", MakeBool, "1", true, 1.0},
        TextCase{"plain number", MakeLinear, " +42.5 ", true, 42.5},
        TextCase{"minus sign", MakeLinear, "\xE2\x88\x92" "7", true, -7.0},
        TextCase{"decimal comma", MakeLinear, "-7,5", true, -7.5},
        TextCase{"clamped", MakeLinear, "1000", true, 100.0},
        TextCase{"a unit on a value without one", MakeLinear, "42 %", false, 0},
        TextCase{"an exponent is no number", MakeLinear, "1e2", false, 0},
        TextCase{"more text", MakeLinear, "12abc", false, 0}, TextCase{"no number", MakeLinear, "loud", false, 0},
        TextCase{"empty", MakeLinear, "", false, 0}, TextCase{"blanks", MakeLinear, "  ", false, 0},
        TextCase{"lone sign", MakeLinear, "-", false, 0}, TextCase{"lone point", MakeLinear, ".", false, 0},
        TextCase{"hertz", MakeHertz, "2500 Hz", true, 2500.0}, TextCase{"kilohertz", MakeHertz, "2.5 kHz", true, 2500.0},
        TextCase{"k", MakeHertz, "2.5k", true, 2500.0}, TextCase{"any case", MakeHertz, "2.5KHZ", true, 2500.0},
        TextCase{"bare hertz", MakeHertz, "2500", true, 2500.0},
        TextCase{"decibels on a frequency", MakeHertz, "5 dB", false, 0},
        TextCase{"kilo-decibels", MakeDecibels, "-6 kdB", false, 0},
        TextCase{"decibels", MakeDecibels, "-6 dB", true, -6.0}, TextCase{"decibels unspaced", MakeDecibels, "-6dB", true, -6.0},
        TextCase{"k on decibels", MakeDecibels, "-6k", false, 0},
        TextCase{"hertz on decibels", MakeDecibels, "-6 Hz", false, 0},
        TextCase{"milliseconds", MakeMilliseconds, "12.5 ms", true, 12.5},
        TextCase{"percent on milliseconds", MakeMilliseconds, "12.5 %", false, 0},
        TextCase{"percent", MakePercent, "35 %", true, 35.0}, TextCase{"percent unspaced", MakePercent, "35%", true, 35.0},
        TextCase{"milliseconds on percent", MakePercent, "35 ms", false, 0},
        TextCase{"a label", MakeLabelled, "4 :1", true, 4.0}, TextCase{"another label", MakeLabelled, "4 :2", false, 0}));

TEST(IParam, StepCountsAndDefaults) {
  IParam b, e, d;
  MakeBool(b);
  MakeEnum(e);
  MakeExp(d);
  // This counts the steps between values, one fewer than the values themselves. The double reports
  // 0, meaning continuous, although it has a step of 0.1.
  EXPECT_EQ(b.GetStepCount(), 1);
  EXPECT_EQ(e.GetStepCount(), 2);
  EXPECT_EQ(d.GetStepCount(), 0);
  EXPECT_EQ(b.Value(), 1.0);
  EXPECT_EQ(d.GetDefault(), 1000.0);
  // The normalised default is log(1000 / 20) / log(20000 / 20), about 0.566.
  EXPECT_NEAR(d.GetDefault(true), std::log(50.0) / std::log(1000.0), 1e-12);
  d.Set(50.0);
  d.SetToDefault();
  EXPECT_EQ(d.Value(), 1000.0);
  EXPECT_STREQ(d.GetName(), "Freq");
}

} // namespace
