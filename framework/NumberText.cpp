#include "framework/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace iplug {

std::string FormatFixed(double value, int decimals) {
  if (std::isnan(value))
    return "nan";
  if (std::isinf(value))
    return value > 0 ? "inf" : "-inf";
  if (decimals < 0)
    decimals = 0;
  if (decimals > 17)
    decimals = 17;
  // Large enough: the biggest double has 309 digits before the point, plus sign, point and at most
  // 17 decimals.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc())
    return "0";
  return std::string(buf, res.ptr);
}

bool IsTextBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t SkipTextBlanks(std::string_view text, std::size_t from) {
  while (from < text.size() && IsTextBlank(static_cast<unsigned char>(text[from])))
    ++from;
  return from;
}

DecimalNumber ReadDecimalNumber(std::string_view text) {
  // The bytes of U+2212 MINUS SIGN in UTF-8, the sign the editor's texts use.
  constexpr std::string_view kMinusSign = "\xE2\x88\x92";
  const auto isDigit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };

  std::size_t i = SkipTextBlanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  } else if (text.substr(i, kMinusSign.size()) == kMinusSign) {
    negative = true;
    i += kMinusSign.size();
  }
  i = SkipTextBlanks(text, i);

  double value = 0.0;
  bool anyDigit = false;
  for (; isDigit(i); ++i) {
    value = value * 10.0 + (text[i] - '0');
    anyDigit = true;
  }
  if (i < text.size() && (text[i] == '.' || text[i] == ',') && (anyDigit || isDigit(i + 1))) {
    ++i;
    double f = 0.1;
    for (; isDigit(i); ++i) {
      value += (text[i] - '0') * f;
      f *= 0.1;
      anyDigit = true;
    }
  }
  if (!anyDigit)
    return {};
  return {negative ? -value : value, i, true};
}

} // namespace iplug
