#pragma once
// Locale-independent number formatting and parsing: hosts call setlocale, so printf and strtod
// cannot be trusted with the decimal point.

#include <cstddef>
#include <string>
#include <string_view>

namespace iplug {

// The value with exactly `decimals` digits after the point, rounded as printf("%.*f") rounds
// (nearest, ties on the exact binary value). Non-finite values give "nan", "inf" or "-inf".
std::string FormatFixed(double value, int decimals);

// The ASCII blanks that may stand around a typed number: space, tab, line feed, vertical tab,
// form feed, carriage return.
bool IsTextBlank(unsigned char c);
// The position of the first byte from `from` on that is no blank.
std::size_t SkipTextBlanks(std::string_view text, std::size_t from);

struct DecimalNumber {
  double value = 0.0;
  std::size_t end = 0; // position of the first byte after the number
  bool ok = false;     // the text begins with a number
};

// The one reader of a number as a person types it, for value boxes and for the host's texts:
// blanks, an optional sign ('-', '+' or U+2212 MINUS SIGN), blanks, digits with '.' or ',' as
// the decimal separator (a separator needs a digit before or after it). The value is built digit
// by digit: integer digits times ten, fraction digits times 0.1, 0.01, ... by repeated
// multiplication. No exponent: "1e3" is the number 1 followed by "e3". Not ok when no digit is
// found. What follows the number is left to the caller.
DecimalNumber ReadDecimalNumber(std::string_view text);

} // namespace iplug
