/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, and fills fixed-size character
 * fields. Malformed input never stops a conversion: each bad piece becomes U+FFFD and decoding
 * goes on behind it. The fixed-size writers keep room for a terminator and zero the rest of the
 * field.
 */
#include "framework/Utf16Text.h"

#include <cstring>

namespace iplug {
namespace {

// Decodes one code point starting at text[i]; advances i. Bad sequences give U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i++]);
  if (b0 < 0x80)
    return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    // A stray continuation byte or an impossible lead byte; only this one byte is consumed.
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so E2 41 gives U+FFFD and then "A".
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
      return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  static constexpr char32_t kMinForLength[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, for instance C0 80, which decodes to 0 although two bytes must encode
  // at least 0x80, as well as surrogates and values beyond Unicode.
  if (cp < kMinForLength[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace

void Utf8ToUtf16(std::string_view utf8, char16_t* out, std::size_t capacity) {
  if (out == nullptr || capacity == 0)
    return;
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // A pair needs two units plus the terminator, so it is dropped whole rather than split.
      if (n + 2 >= capacity)
        break;
      // U+1F600 leaves v = 0xF600, giving the pair D83D DE00.
      const char32_t v = cp - 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (v >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      if (n + 1 >= capacity)
        break;
      out[n++] = static_cast<char16_t>(cp);
    }
  }
  for (; n < capacity; ++n)
    out[n] = 0;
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
