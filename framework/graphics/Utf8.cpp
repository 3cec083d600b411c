#include "framework/graphics/Utf8.h"

#include "framework/Utf8Codec.h"

namespace iplug::igraphics::utf8 {

std::string SanitizeTyped(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    if (DecodeUtf8(s, i, cp) && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0))
      AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace iplug::igraphics::utf8
