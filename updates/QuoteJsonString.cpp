/*
 * Escapes text byte by byte into a JSON string literal, with short escapes where the switch has
 * them.
 */
#include "updates/QuoteJsonString.h"

namespace quistleden::json {

std::string QuoteJsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would wrongly count as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
    case '"':
      quoted += "\\\"";
      break;
    case '\\':
      quoted += "\\\\";
      break;
    case '\n':
      quoted += "\\n";
      break;
    case '\r':
      quoted += "\\r";
      break;
    case '\t':
      quoted += "\\t";
      break;
    default:
      if (byte < 0x20) {
        quoted += "\\u00";
        quoted.push_back(kHex[byte >> 4]);
        quoted.push_back(kHex[byte & 0x0F]);
      } else {
        quoted.push_back(c);
      }
    }
  }
  quoted.push_back('"');
  return quoted;
}

} // namespace quistleden::json
