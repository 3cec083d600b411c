/*
 * Decodes the input one sequence at a time and re-encodes the accepted code points through Append,
 * which also drops surrogates and values beyond the Unicode range.
 */
#include "framework/graphics/Utf8.h"

namespace iplug::igraphics::utf8 {

std::string SanitizeTyped(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      ++i;
      continue;
    }
    // A sequence cut off by the end of the input is dropped.
    if (i + static_cast<size_t>(len) > s.size())
      break;
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if (!IsContinuation(cc)) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms spell a small value in too many bytes: C1 81 decodes to 0x41, below the
    // two-byte minimum of 0x80.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (ok && !overlong && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0))
      Append(out, cp);
    // After a broken sequence only the lead byte is skipped, so a valid character right behind it
    // survives.
    i += ok ? static_cast<size_t>(len) : 1;
  }
  return out;
}

}  // namespace iplug::igraphics::utf8
