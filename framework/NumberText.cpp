/*
 * Converts doubles to fixed-point text and back through to_chars and from_chars, which ignore the
 * locale.
 */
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

bool ParseLeadingNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    // Consumed here because from_chars does not accept a leading plus.
    ++i;
  } else if (text.size() - i >= 3 && static_cast<unsigned char>(text[i]) == 0xE2 &&
             static_cast<unsigned char>(text[i + 1]) == 0x88 && static_cast<unsigned char>(text[i + 2]) == 0x92) {
    negative = true; // U+2212 minus sign, as the editor writes it
    i += 3;
  }
  // Rejects a second sign, and words such as "inf" that from_chars would accept.
  if (i >= text.size() || !(text[i] == '.' || (text[i] >= '0' && text[i] <= '9')))
    return false;
  double parsed = 0.0;
  const char* first = text.data() + i;
  // "-6.5 dB" parses 6.5 and stops at the blank; "1e999" is out of range and leaves the caller's
  // value untouched.
  const auto res = std::from_chars(first, text.data() + text.size(), parsed, std::chars_format::general);
  if (res.ec != std::errc() || !std::isfinite(parsed))
    return false;
  value = negative ? -parsed : parsed;
  return true;
}

} // namespace iplug
