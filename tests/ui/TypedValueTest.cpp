// The typed value grammar, the commit as one host gesture, and the caption's text entry typed
// with the keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "tests/ui/EditorTestSupport.h"
#include "ui/controls/RingKnobControl.h"
#include "ui/controls/TypedCaptionControl.h"
#include "ui/controls/TypedValue.h"

namespace elv_ui_test {
namespace {

using quistleden::controls::RingKnobControl;
using quistleden::controls::typed_value::CommitTypedValue;
using quistleden::controls::typed_value::ParseTypedValue;
using quistleden::controls::typed_value::TypedCaptionControl;

std::optional<double> Parse(const std::string& text, double lo = -100.0, double hi = 100.0, bool k = false) {
  const auto r = ParseTypedValue(text.data(), text.size(), lo, hi, k);
  return r.ok ? std::optional<double>(r.value) : std::nullopt;
}

TEST(ParseTypedValueTest, AcceptsWhatUsersType) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {"-3.5 dB", -3.5}, {"  +2", 2.0},  {"- 4", -4.0},     {"\xE2\x88\x92" "6", -6.0}, {"1,25", 1.25},
      {".5", 0.5},       {"5.", 5.0},    {"1.2.3", 1.2},    {"1e3", 1.0},               {"1 000", 1.0},
      {"12abc", 12.0},   {"250", 100.0}, {"-250", -100.0},  {"2.5k", 2.5},              {"\t7\r\n", 7.0},
  };
  for (const Case& c : cases) {
    const auto v = Parse(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*v, c.want) << c.text;
  }
}

TEST(ParseTypedValueTest, RefusesTextsWithoutANumber) {
  for (const char* text : {"", "   ", ".", "-", "abc", "k", "--5", "+\xE2\x88\x92" "5", "\xE2\x88\x92+5", "\xE2\x88"})
    EXPECT_FALSE(Parse(text).has_value()) << text;
}

TEST(ParseTypedValueTest, ThousandsSuffixOnlyWhenAllowed) {
  EXPECT_DOUBLE_EQ(*Parse("2.5k", 20.0, 20000.0, true), 2500.0);
  EXPECT_DOUBLE_EQ(*Parse("2.5 kHz", 20.0, 20000.0, true), 2500.0);
  EXPECT_DOUBLE_EQ(*Parse("2.5K", 20.0, 20000.0, true), 2500.0);
  EXPECT_DOUBLE_EQ(*Parse("2.50 Hz", 20.0, 20000.0, true), 20.0);
  EXPECT_DOUBLE_EQ(*Parse("2.5 kHz", 20.0, 20000.0, false), 20.0);
}

TEST(ParseTypedValueTest, ReadsOnlyTheGivenBytes) {
  const char text[] = "12345";
  const auto r = ParseTypedValue(text, 2, 0.0, 1000.0, false);
  ASSERT_TRUE(r.ok);
  EXPECT_DOUBLE_EQ(r.value, 12.0);
  // A sign cut off in the middle of its bytes is no sign.
  EXPECT_FALSE(ParseTypedValue("\xE2\x88\x92" "6", 2, -10.0, 10.0, false).ok);
}

const IRECT kCaptionRect(589, 490, 649, 504);
const IRECT kKnobRect(589, 424, 649, 484);
const IText kCaptionText(12.5f, IColor(107, 250, 250, 250), "Roboto-Regular");
const IText kEntryText =
    IText(12.5f, IColor(255, 250, 250, 250), "Roboto-Regular").WithTEColors(IColor(255, 30, 30, 30), IColor(255, 250, 250, 250));

class TypedCaptionTest : public HeadlessEditorTest {
 protected:
  TypedCaptionTest() {
    knob = Attach(std::make_unique<RingKnobControl>(kKnobRect, kLimiterThreshold, "", DEFAULT_STYLE, false, false, -135.f,
                                                    135.f, -135.f, EDirection::Vertical, 4.0, 2.f, IColor(36, 250, 250, 250)));
    caption = Attach(std::make_unique<TypedCaptionControl>(kCaptionRect, kLimiterThreshold, kCaptionText, kEntryText));
  }
  void ClickCaption(IMouseMod mod = IMouseMod(true)) { Press(kCaptionRect.MW(), kCaptionRect.MH(), mod); }
  void Type(const std::string& text) {
    Key(kVK_NONE, text);
  }

  RingKnobControl* knob = nullptr;
  TypedCaptionControl* caption = nullptr;
};

TEST_F(TypedCaptionTest, TypedTextIsCommittedAsOneGestureAndShownEverywhere) {
  ClickCaption();
  ASSERT_EQ(g->GetControlInTextEntry(), caption);
  handler.calls.clear();
  // The entry starts with the whole old text selected, so typing replaces it.
  Type("\xE2\x88\x92" "6,5 dB");
  Key(kVK_RETURN);
  EXPECT_FALSE(g->HasOverlay());
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -6.5);
  EXPECT_EQ(EditCalls(handler, kLimiterThreshold), (std::vector<std::string>{"begin", "perform", "end"}));
  const double normalized = plugin.GetParam(kLimiterThreshold)->GetNormalized();
  EXPECT_DOUBLE_EQ(knob->GetValue(), normalized);
  EXPECT_DOUBLE_EQ(caption->GetValue(), normalized);
  EXPECT_EQ(caption->GetDisplayText(), "-6.5 dB");
}

TEST_F(TypedCaptionTest, TheEntryStartsWithTheDisplayTextWithoutItsLabel) {
  SetFromHost(kLimiterThreshold, -12.0);
  ClickCaption();
  // Dropping the first character (the minus sign) leaves +12, which clamps to 0.
  Key(kVK_HOME);
  Key(kVK_DELETE);
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), 0.0);
  SetFromHost(kLimiterThreshold, -12.0);
  ClickCaption();
  // The entry holds "-12.0 dB": three backspaces leave "-12.0", and a typed 7 reads -12.07.
  Key(kVK_END);
  for (int i = 0; i < 3; ++i)
    Key(kVK_BACK);
  Type("7");
  Key(kVK_RETURN);
  EXPECT_NEAR(Value(kLimiterThreshold), -12.07, 1e-9);
}

TEST_F(TypedCaptionTest, RefusedTextSendsNothingAndTheCaptionShowsTheOldValue) {
  SetFromHost(kLimiterThreshold, -3.0);
  ClickCaption();
  handler.calls.clear();
  Type("abc");
  Key(kVK_RETURN);
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -3.0);
  EXPECT_TRUE(EditCalls(handler, kLimiterThreshold).empty());
  EXPECT_EQ(caption->GetDisplayText(), "-3.0 dB");
}

TEST_F(TypedCaptionTest, EscapeCancelsAndTheSameValueIsStillSent) {
  SetFromHost(kLimiterThreshold, -3.0);
  ClickCaption();
  Type("-9");
  Key(kVK_ESCAPE);
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -3.0);
  // Committing the unchanged text is still one full gesture.
  ClickCaption();
  handler.calls.clear();
  Key(kVK_RETURN);
  EXPECT_EQ(EditCalls(handler, kLimiterThreshold), (std::vector<std::string>{"begin", "perform", "end"}));
  EXPECT_DOUBLE_EQ(Value(kLimiterThreshold), -3.0);
}

TEST_F(TypedCaptionTest, OnlyALeftClickOpensTheEntryAndOnlyOne) {
  ClickCaption(IMouseMod(false, true));
  EXPECT_FALSE(g->HasOverlay());
  ClickCaption();
  ASSERT_EQ(g->GetControlInTextEntry(), caption);
  // A second click inside the entry edits it; no second entry opens.
  caption->OnMouseDown(kCaptionRect.MW(), kCaptionRect.MH(), IMouseMod(true));
  EXPECT_EQ(g->GetControlInTextEntry(), caption);
  // A double click opens it as a single click does.
  Key(kVK_ESCAPE);
  g->OnMouseDblClick(kCaptionRect.MW(), kCaptionRect.MH(), IMouseMod(true));
  EXPECT_EQ(g->GetControlInTextEntry(), caption);
  EXPECT_EQ(caption->GetTextEntryLength(), 16);
}

TEST_F(TypedCaptionTest, CommitRefusesMissingParametersAndTexts) {
  EXPECT_FALSE(CommitTypedValue(*caption, -1, "3", false));
  EXPECT_FALSE(CommitTypedValue(*caption, kNumParams, "3", false));
  EXPECT_FALSE(CommitTypedValue(*caption, kLimiterThreshold, nullptr, false));
  EXPECT_TRUE(handler.calls.empty());
  // The thousands suffix reaches a frequency through the node readout's path.
  EXPECT_TRUE(CommitTypedValue(*caption, kNode1Freq, "2.5 kHz", true));
  EXPECT_DOUBLE_EQ(Value(kNode1Freq), 2500.0);
}

}  // namespace
}  // namespace elv_ui_test
