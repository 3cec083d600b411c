#pragma once
// Locale-independent number formatting and parsing: hosts call setlocale, so printf and strtod
// cannot be trusted with the decimal point.

#include <string>
#include <string_view>

namespace iplug {

// The value with exactly `decimals` digits after the point, rounded as printf("%.*f") rounds
// (nearest, ties on the exact binary value). Non-finite values give "nan", "inf" or "-inf".
std::string FormatFixed(double value, int decimals);

// Reads a leading decimal number (optional blanks, optional sign, digits, point, exponent);
// anything after it, such as a unit, is ignored. False when no number starts the text.
bool ParseLeadingNumber(std::string_view text, double& value);

} // namespace iplug
