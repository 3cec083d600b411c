// The one grammar for numbers typed into a value field, and the one way a typed value reaches
// the host. Editor thread only; the reader keeps no state and depends on no locale.
#pragma once

#include <cstddef>

namespace iplug::igraphics {
class IControl;
}

namespace quistleden::controls::typed_value {

struct TypedValueResult {
  double value = 0.0;  // clamped to the range; meaningful only when ok
  bool ok = false;     // the text held a number
};

// Reads what a user types into a value box: blanks, a sign ('-', '+' or U+2212), digits with
// '.' or ',' as the decimal separator, and, with allowThousands, a 'k' that multiplies by 1000.
// Whatever follows (units, other text) is ignored. The text need not be terminated.
TypedValueResult ParseTypedValue(const char* text, std::size_t length, double minValue, double maxValue,
                                 bool allowThousands);

// Parses the text over the parameter's range and, when it holds a number, sends the value to the
// host as one gesture on behalf of the control and shows the parameter's new value in every
// control bound to it. False when nothing was sent.
bool CommitTypedValue(iplug::igraphics::IControl& control, int paramIdx, const char* text, bool allowThousands);

}  // namespace quistleden::controls::typed_value
