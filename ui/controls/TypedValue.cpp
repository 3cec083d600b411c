/*
 * Turns typed text into a parameter change. ParseTypedValue walks the bytes once with a small
 * cursor, in the order sign, digits, fraction, suffix, then clamps to the given range.
 * CommitTypedValue feeds it the parameter's own limits, sends the result as one host gesture and
 * then refreshes the bound controls from what the parameter holds afterwards.
 */
#include "ui/controls/TypedValue.h"

#include <cstring>

#include "framework/IParam.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace quistleden::controls::typed_value {

namespace {

// The bytes of U+2212 MINUS SIGN in UTF-8, the sign our own display texts use.
constexpr unsigned char kMinusSign[] = {0xE2, 0x88, 0x92};

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A cursor over a byte range that it does not own. Peek does not check the end, so callers test
// AtEnd first; Here is read only after Remaining has shown enough bytes.
class Reader {
 public:
  Reader(const char* text, std::size_t length) : mText(reinterpret_cast<const unsigned char*>(text)), mLength(length) {}
  bool AtEnd() const { return mPos >= mLength; }
  unsigned char Peek() const { return mText[mPos]; }
  void Step(std::size_t n = 1) { mPos += n; }
  std::size_t Remaining() const { return mLength - mPos; }
  const unsigned char* Here() const { return mText + mPos; }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek()))
      Step();
  }

 private:
  const unsigned char* mText;
  std::size_t mLength;
  std::size_t mPos = 0;
};

}  // namespace

TypedValueResult ParseTypedValue(const char* text, std::size_t length, double minValue, double maxValue,
                                 bool allowThousands) {
  if (text == nullptr)
    return {};
  Reader in(text, length);
  in.SkipBlanks();

  bool negative = false;
  if (!in.AtEnd() && (in.Peek() == '-' || in.Peek() == '+')) {
    negative = in.Peek() == '-';
    in.Step();
  } else if (in.Remaining() >= sizeof(kMinusSign) && std::memcmp(in.Here(), kMinusSign, sizeof(kMinusSign)) == 0) {
    negative = true;
    in.Step(sizeof(kMinusSign));
  }
  // Blanks may also stand between sign and number, so "- 6" reads as -6.
  in.SkipBlanks();

  double value = 0.0;
  bool anyDigit = false;
  while (!in.AtEnd() && IsDigit(in.Peek())) {
    // "12" builds up as 1, then 1 * 10 + 2 = 12. An endless run of digits grows to infinity at
    // worst, which the clamp below turns into a range limit.
    value = value * 10.0 + (in.Peek() - '0');
    anyDigit = true;
    in.Step();
  }
  // Only the first separator counts, whichever it is: "1,234.5" gives 1.234 and reading stops at
  // the dot.
  if (!in.AtEnd() && (in.Peek() == '.' || in.Peek() == ',')) {
    in.Step();
    double f = 0.1;
    while (!in.AtEnd() && IsDigit(in.Peek())) {
      value += (in.Peek() - '0') * f;
      f *= 0.1;
      anyDigit = true;
      in.Step();
    }
  }
  // A lone sign or separator ends here, while "5." and ".5" both pass.
  if (!anyDigit)
    return {};

  in.SkipBlanks();
  // Scaled before the clamp, so "2.5 k" becomes 2500 and is then held to the range.
  if (allowThousands && !in.AtEnd() && (in.Peek() == 'k' || in.Peek() == 'K'))
    value *= 1000.0;

  // The sign goes on before the clamp: over -12 to 0, "-20" gives -12 and "20" gives 0.
  if (negative)
    value = -value;
  if (value > maxValue)
    value = maxValue;
  else if (value < minValue)
    value = minValue;
  return {value, true};
}

bool CommitTypedValue(iplug::igraphics::IControl& control, int paramIdx, const char* text, bool allowThousands) {
  if (paramIdx < 0 || text == nullptr)
    return false;
  iplug::igraphics::IGraphicsDelegate* delegate = control.GetDelegate();
  if (delegate == nullptr || paramIdx >= delegate->NParams())
    return false;
  const iplug::IParam* param = delegate->GetParam(paramIdx);
  if (param == nullptr)
    return false;
  const TypedValueResult typed = ParseTypedValue(text, std::strlen(text), param->GetMin(), param->GetMax(), allowThousands);
  if (!typed.ok)
    return false;

  // Begin and End must bracket the send, so that the host sees one complete edit.
  delegate->BeginInformHostOfParamChangeFromUI(paramIdx);
  delegate->SendParameterValueFromUI(paramIdx, param->ToNormalized(typed.value));
  delegate->EndInformHostOfParamChangeFromUI(paramIdx);

  // The parameter may stand elsewhere than typed (its steps, a linked partner's hook), so the
  // controls show what it holds now.
  const double normalized = param->ToNormalized(param->Value());
  // Without a UI there is nothing to refresh, but the value has been sent and the result is still
  // true.
  if (iplug::igraphics::IGraphics* g = control.GetUI()) {
    g->ForControlWithParam(paramIdx, [normalized](iplug::igraphics::IControl& bound) {
      bound.SetValue(normalized, 0);
      bound.SetDirty(false);
    });
  }
  return true;
}

}  // namespace quistleden::controls::typed_value
