#include "framework/Utf16Text.h"

#include <cstring>

#include "framework/Utf8Codec.h"

namespace iplug {

bool Utf8ToUtf16(std::string_view utf8, char16_t* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0)
    return false;
  std::size_t n = 0;
  std::size_t i = 0;
  bool complete = true;
  while (i < utf8.size()) {
    char32_t cp = 0;
    DecodeUtf8(utf8, i, cp);
    if (cp >= 0x10000) {
      if (n + 2 >= capacity) {
        complete = false;
        break;
      }
      const char32_t v = cp - 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      if (n + 1 >= capacity) {
        complete = false;
        break;
      }
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  for (; n < capacity; ++n)
    out[n] = 0;
  return complete;
}

std::string Utf16ToUtf8(const char16_t* text, std::size_t maxChars) {
  std::string out;
  if (text == nullptr)
    return out;
  for (std::size_t i = 0; i < maxChars && text[i] != 0; ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // The limit is checked before looking ahead, so a high surrogate in the last permitted unit
      // counts as unpaired.
      if (i + 1 < maxChars && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
        ++i;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

void CopyAsciiField(std::string_view text, char* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0)
    return;
  // With capacity 4, "hello" is stored as "hel" and a zero.
  const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, capacity - n);
}

} // namespace iplug
