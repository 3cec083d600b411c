/*
 * Converts text between UTF-16, as the VST3 interfaces use it, and UTF-8 in a std::string.
 * Utf16ToUtf8 joins surrogate pairs into code points and hands each one to AppendUtf8; Utf8ToUtf16
 * decodes one code point at a time into a fixed buffer of the caller. Neither gives up on a lone
 * surrogate or a stray lead byte: U+FFFD takes its place and the conversion goes on.
 */
#include "tools/host/Utf16.h"

namespace elvarossine::host {
namespace {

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

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string Utf16ToUtf8(const Steinberg::char16* text, std::size_t maxUnits) {
  std::string out;
  if (!text) return out;
  for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
    const char32_t unit = static_cast<char16_t>(text[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < maxUnits) {
      const char32_t low = static_cast<char16_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? kReplacement : unit);
  }
  return out;
}

bool Utf8ToUtf16(const std::string& text, Steinberg::char16* out, std::size_t capacity) {
  if (!out || capacity == 0) return false;
  std::size_t n = 0;
  bool complete = true;
  auto put = [&](char16_t unit) {
    // One unit stays free for the terminating zero; clearing complete also ends the decoding loop.
    if (n + 1 >= capacity) {
      complete = false;
      return false;
    }
    out[n++] = static_cast<Steinberg::char16>(unit);
    return true;
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size && complete;) {
    // Stays U+FFFD with a length of 1 when the byte starts no sequence or its sequence would run
    // past the end, so decoding resumes at the very next byte.
    char32_t cp = kReplacement;
    std::size_t len = 1;
    const unsigned char b = bytes[i];
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6 && i + 1 < size) {
      cp = ((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F);
      len = 2;
    } else if ((b >> 4) == 0xE && i + 2 < size) {
      cp = ((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
      len = 3;
    } else if ((b >> 3) == 0x1E && i + 3 < size) {
      cp = ((b & 0x07) << 18) | ((bytes[i + 1] & 0x3F) << 12) | ((bytes[i + 2] & 0x3F) << 6) |
           (bytes[i + 3] & 0x3F);
      len = 4;
    }
    i += len;
    if (cp >= 0x10000) {
      // Both halves and the zero must fit, or neither half is written: with capacity 4 a pair fits
      // at n = 1 but not at n = 2.
      if (n + 2 >= capacity) {
        complete = false;
        break;
      }
      put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
  }
  out[n] = 0;
  return complete;
}

}  // namespace elvarossine::host
