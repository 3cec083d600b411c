// The limiter's Threshold/Ceiling link, driven as the editor and the host drive it: editor
// gestures (begin, send values, end), host automation and restores, with a component handler
// that records what the host is told.

#include <gtest/gtest.h>

#include "plugin/Elvarossine.h"
#include "plugin/LimiterLinkMove.h"
#include "tests/framework/Vst3TestDoubles.h"
#include "tests/support/PluginHandle.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using elvarossine::plugin::MoveLinkedLimiterValues;
using testing_vst3::MemoryStream;
using testing_vst3::RecordingHandler;

struct ExpectedCall {
  std::string what;
  int param;
  double value; // plain value of a perform; ignored otherwise
};

class LimiterLinkTest : public ::testing::Test {
protected:
  LimiterLinkTest() : mPlugin(new Elvarossine(iplug::InstanceInfo{})) { mPlugin->setComponentHandler(&mHandler); }

  double Value(int param) const { return mPlugin->GetParam(param)->Value(); }
  double Norm(int param, double value) const { return mPlugin->GetParam(param)->ToNormalized(value); }

  // The host sets a value, as automation or its own edit does.
  void HostSets(int param, double value) {
    mPlugin->setParamNormalized(static_cast<Steinberg::Vst::ParamID>(param), Norm(param, value));
  }
  // Starting point: both values and the link switch, set by the host, then a clean record.
  void Start(double threshold, double ceiling, bool link = true) {
    HostSets(kLimiterLink, 0.0);
    HostSets(kLimiterThreshold, threshold);
    HostSets(kLimiterCeiling, ceiling);
    HostSets(kLimiterLink, link ? 1.0 : 0.0);
    ASSERT_DOUBLE_EQ(Value(kLimiterThreshold), threshold);
    ASSERT_DOUBLE_EQ(Value(kLimiterCeiling), ceiling);
    mHandler.calls.clear();
  }
  // One editor gesture on a knob through the given values.
  void Drag(int param, std::vector<double> values) {
    mPlugin->BeginInformHostOfParamChangeFromUI(param);
    for (double v : values)
      mPlugin->SendParameterValueFromUI(param, Norm(param, v));
    mPlugin->EndInformHostOfParamChangeFromUI(param);
  }
  void Drag(int param, double to) { Drag(param, std::vector<double>{to}); }

  void ExpectCalls(const std::vector<ExpectedCall>& expected) {
    ASSERT_EQ(mHandler.calls.size(), expected.size()) << Describe();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& got = mHandler.calls[i];
      EXPECT_EQ(got.what, expected[i].what) << "call " << i << "\n" << Describe();
      EXPECT_EQ(got.id, static_cast<Steinberg::Vst::ParamID>(expected[i].param)) << "call " << i << "\n" << Describe();
      if (expected[i].what == "perform") {
        EXPECT_NEAR(got.value, Norm(expected[i].param, expected[i].value), 1e-12) << "call " << i;
      }
    }
  }
  std::string Describe() const {
    std::string text;
    for (const auto& c : mHandler.calls)
      text += c.what + " " + std::to_string(c.id) + " " + std::to_string(c.value) + "\n";
    return text;
  }
  int CountCalls(const char* what, int param) const {
    int n = 0;
    for (const auto& c : mHandler.calls)
      n += c.what == what && c.id == static_cast<Steinberg::Vst::ParamID>(param);
    return n;
  }

  RecordingHandler mHandler;
  elv_test::PluginHandle<Elvarossine> mPlugin;
};

// ------------------------------------------------------------------ editor drags with Link on

struct DragCase {
  const char* name;
  double threshold;
  double ceiling;
  int dragged;
  double to;
  double expectThreshold;
  double expectCeiling;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class LimiterLinkDragTest : public LimiterLinkTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(LimiterLinkDragTest, MovesTheOtherAsItsOwnGestureAndLimitsTheJointMove) {
  const DragCase& c = GetParam();
  Start(c.threshold, c.ceiling);
  Drag(c.dragged, c.to);

  EXPECT_NEAR(Value(kLimiterThreshold), c.expectThreshold, 1e-9);
  EXPECT_NEAR(Value(kLimiterCeiling), c.expectCeiling, 1e-9);

  // The host sees the editor's gesture on the dragged knob, and inside it exactly one gesture of
  // the link's own on the other parameter; a limited move puts the dragged value back within the
  // editor's gesture, without one of its own.
  const int other = c.dragged == kLimiterThreshold ? kLimiterCeiling : kLimiterThreshold;
  const double draggedEnd = c.dragged == kLimiterThreshold ? c.expectThreshold : c.expectCeiling;
  const double otherEnd = c.dragged == kLimiterThreshold ? c.expectCeiling : c.expectThreshold;
  std::vector<ExpectedCall> expected = {
      {"begin", c.dragged, 0}, {"perform", c.dragged, c.to},
      {"begin", other, 0},     {"perform", other, otherEnd}, {"end", other, 0},
  };
  if (draggedEnd != c.to)
    expected.push_back({"perform", c.dragged, draggedEnd});
  expected.push_back({"end", c.dragged, 0});
  ExpectCalls(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimiterLinkDragTest,
    ::testing::Values(
        DragCase{"ThresholdDownMovesCeiling", -6, -2, kLimiterThreshold, -10, -10, -6},
        DragCase{"CeilingUpMovesThreshold", -6, -2, kLimiterCeiling, 0, -4, 0},
        DragCase{"ThresholdToFloorStopsWhereItReachesIt", -28, -1, kLimiterThreshold, -30, -30, -3},
        DragCase{"CeilingToTopStopsWhereItReachesIt", -28, -1, kLimiterCeiling, 0, -27, 0},
        DragCase{"NoRoomAboveSetsTheDraggedBack", 0, -2, kLimiterCeiling, -1, 0, -2},
        DragCase{"CeilingAtFloorHoldsTheDraggedThreshold", -10, -25, kLimiterThreshold, -20, -15, -30},
        DragCase{"ThresholdAtTopHoldsTheDraggedCeiling", -1, -4, kLimiterCeiling, 0, 0, -3}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(LimiterLinkMoveTest, RoomIsTakenFromTheReferencesNotFromTheDraggedValue) {
  // Room below is under the lower of the two, room above over the higher of the two.
  const auto down = MoveLinkedLimiterValues(-6.0, -29.0, -5.0);
  EXPECT_DOUBLE_EQ(down.threshold, -7.0);
  EXPECT_DOUBLE_EQ(down.ceiling, -30.0);
  const auto up = MoveLinkedLimiterValues(-0.5, -3.0, 2.0);
  EXPECT_DOUBLE_EQ(up.threshold, 0.0);
  EXPECT_DOUBLE_EQ(up.ceiling, -2.5);
  const auto none = MoveLinkedLimiterValues(-12.0, -3.0, 0.0);
  EXPECT_DOUBLE_EQ(none.threshold, -12.0);
  EXPECT_DOUBLE_EQ(none.ceiling, -3.0);
}

TEST_F(LimiterLinkTest, ALongDragKeepsTheDistanceAtEveryStep) {
  Start(-6, -2);
  std::vector<double> path;
  for (double v = -6.5; v >= -12.0; v -= 0.5)
    path.push_back(v);
  mPlugin->BeginInformHostOfParamChangeFromUI(kLimiterThreshold);
  for (double v : path) {
    mPlugin->SendParameterValueFromUI(kLimiterThreshold, Norm(kLimiterThreshold, v));
    EXPECT_NEAR(Value(kLimiterCeiling) - Value(kLimiterThreshold), 4.0, 1e-9) << "at " << v;
  }
  mPlugin->EndInformHostOfParamChangeFromUI(kLimiterThreshold);
  EXPECT_NEAR(Value(kLimiterCeiling), -8.0, 1e-9);
  EXPECT_EQ(CountCalls("begin", kLimiterThreshold), 1);
  EXPECT_EQ(CountCalls("end", kLimiterThreshold), 1);
  EXPECT_EQ(CountCalls("begin", kLimiterCeiling), static_cast<int>(path.size()));
  EXPECT_EQ(CountCalls("end", kLimiterCeiling), static_cast<int>(path.size()));
}

TEST_F(LimiterLinkTest, DraggingBackAndForthAgainstALimitReturnsToTheStart) {
  // The joint move stops at the floor and the references stay where it stopped, so coming back
  // brings both back to where they began.
  Start(-2, -26);
  mPlugin->BeginInformHostOfParamChangeFromUI(kLimiterThreshold);
  const struct {
    double to, threshold, ceiling;
  } steps[] = {{-4, -4, -28}, {-8, -6, -30}, {-7, -6, -30}, {-2, -2, -26}};
  for (const auto& step : steps) {
    mPlugin->SendParameterValueFromUI(kLimiterThreshold, Norm(kLimiterThreshold, step.to));
    EXPECT_NEAR(Value(kLimiterThreshold), step.threshold, 1e-9) << "dragged to " << step.to;
    EXPECT_NEAR(Value(kLimiterCeiling), step.ceiling, 1e-9) << "dragged to " << step.to;
  }
  mPlugin->EndInformHostOfParamChangeFromUI(kLimiterThreshold);
}

TEST_F(LimiterLinkTest, TheLinksOwnMovesDoNotLinkBack) {
  // A second drag of the other knob starts from the linked result, exactly: the notifications of
  // the link's own moves left the references at the joint result.
  Start(-6, -2);
  Drag(kLimiterThreshold, -10); // ceiling -6
  mHandler.calls.clear();
  Drag(kLimiterCeiling, -5); // +1: threshold -9
  EXPECT_NEAR(Value(kLimiterThreshold), -9.0, 1e-9);
  EXPECT_NEAR(Value(kLimiterCeiling), -5.0, 1e-9);
  EXPECT_EQ(CountCalls("perform", kLimiterThreshold), 1);
  EXPECT_EQ(CountCalls("perform", kLimiterCeiling), 1);
}

// ------------------------------------------------------------ changes the link does not follow

TEST_F(LimiterLinkTest, WithLinkOffADragMovesOnlyItsOwnKnobAndTheReferencesFollow) {
  Start(-6, -2, /*link=*/false);
  Drag(kLimiterThreshold, -12);
  EXPECT_DOUBLE_EQ(Value(kLimiterCeiling), -2.0);
  ExpectCalls({{"begin", kLimiterThreshold, 0}, {"perform", kLimiterThreshold, -12}, {"end", kLimiterThreshold, 0}});

  HostSets(kLimiterLink, 1.0);
  Drag(kLimiterCeiling, -1);
  EXPECT_NEAR(Value(kLimiterThreshold), -11.0, 1e-9);
}

TEST_F(LimiterLinkTest, HostAutomationMovesOnlyItsParameterAndRetakesTheReferences) {
  Start(-6, -2);
  HostSets(kLimiterCeiling, -4);
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -6.0);
  EXPECT_TRUE(mHandler.calls.empty()) << Describe();

  // The next drag links from the automated value: Threshold -6 -> -8 takes Ceiling -4 -> -6.
  Drag(kLimiterThreshold, -8);
  EXPECT_NEAR(Value(kLimiterCeiling), -6.0, 1e-9);
}

TEST_F(LimiterLinkTest, FirstDragAfterAChangeTheHookDidNotSeeRetakesTheReferences) {
  // A value that changed behind the hook's back (a restore that set it directly): the first drag
  // only takes the references, the next one links from them.
  Start(-6, -2);
  mPlugin->GetParam(kLimiterCeiling)->Set(-5.0);
  Drag(kLimiterThreshold, -8);
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -8.0);
  EXPECT_DOUBLE_EQ(Value(kLimiterCeiling), -5.0);
  ExpectCalls({{"begin", kLimiterThreshold, 0}, {"perform", kLimiterThreshold, -8}, {"end", kLimiterThreshold, 0}});

  Drag(kLimiterThreshold, -9);
  EXPECT_NEAR(Value(kLimiterCeiling), -6.0, 1e-9);
}

TEST_F(LimiterLinkTest, RestoredStateIsTheStartOfTheNextDrag) {
  // A host restore goes through the hook as a restore, not as an editor change: nothing moves,
  // and the next drag links from the restored values.
  Elvarossine* source = new Elvarossine(iplug::InstanceInfo{});
  source->GetParam(kLimiterThreshold)->Set(-12.0);
  source->GetParam(kLimiterCeiling)->Set(-3.0);
  source->GetParam(kLimiterLink)->Set(1.0);
  MemoryStream stream;
  ASSERT_EQ(source->getState(&stream), Steinberg::kResultOk);
  source->release();

  Start(-6, -2);
  stream.Rewind();
  ASSERT_EQ(mPlugin->setState(&stream), Steinberg::kResultOk);
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -12.0);
  EXPECT_DOUBLE_EQ(Value(kLimiterCeiling), -3.0);

  Drag(kLimiterCeiling, -1);
  EXPECT_NEAR(Value(kLimiterThreshold), -10.0, 1e-9);
}

TEST_F(LimiterLinkTest, SetParamFromPluginTellsTheHostWithoutAGesture) {
  Start(-6, -2, /*link=*/false);
  mPlugin->SetParamFromPlugin(kLimiterCeiling, -7.3);
  EXPECT_NEAR(Value(kLimiterCeiling), -7.3, 1e-9);
  ExpectCalls({{"perform", kLimiterCeiling, -7.3}});

  // Out of range is constrained like any other value set.
  mPlugin->SetParamFromPlugin(kLimiterCeiling, 5.0);
  EXPECT_DOUBLE_EQ(Value(kLimiterCeiling), 0.0);
}

} // namespace
