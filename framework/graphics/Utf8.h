// Small UTF-8 helpers for text editing: code-point boundaries and counts, on the framework's
// one decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Utf8Codec.h"

namespace iplug::igraphics::utf8 {

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

inline size_t Next(std::string_view s, size_t pos) {
  if (pos >= s.size())
    return s.size();
  ++pos;
  while (pos < s.size() && IsContinuation(static_cast<unsigned char>(s[pos])))
    ++pos;
  return pos;
}

inline size_t Prev(std::string_view s, size_t pos) {
  if (pos == 0)
    return 0;
  --pos;
  while (pos > 0 && IsContinuation(static_cast<unsigned char>(s[pos])))
    --pos;
  return pos;
}

inline size_t CountCodePoints(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!IsContinuation(c))
      ++n;
  return n;
}

// Appends one code point; invalid ones (surrogates, beyond U+10FFFF) are skipped.
inline void Append(std::string& out, uint32_t cp) { AppendUtf8(out, static_cast<char32_t>(cp)); }

// Keeps only whole, well-formed sequences and drops control characters.
std::string SanitizeTyped(std::string_view s);

}  // namespace iplug::igraphics::utf8
