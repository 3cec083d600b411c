#include "ui/controls/TypedValue.h"

#include <cstring>
#include <string_view>

#include "framework/IParam.h"
#include "framework/NumberText.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "framework/graphics/IGraphicsDelegate.h"

namespace quistleden::controls::typed_value {

TypedValueResult ParseTypedValue(const char* text, std::size_t length, double minValue, double maxValue,
                                 bool allowThousands) {
  if (text == nullptr)
    return {};
  const std::string_view typed(text, length);
  const iplug::DecimalNumber number = iplug::ReadDecimalNumber(typed);
  if (!number.ok)
    return {};
  double value = number.value;
  // Whatever follows the number and the thousands suffix (a unit, any text) is ignored.
  const std::size_t next = iplug::SkipTextBlanks(typed, number.end);
  if (allowThousands && next < typed.size() && (typed[next] == 'k' || typed[next] == 'K'))
    value *= 1000.0;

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
