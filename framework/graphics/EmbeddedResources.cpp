/*
 * Finds built-in bytes by a linear scan of the table; the first name that matches wins, and the
 * result views the table's data without copying it.
 */
#include "framework/graphics/EmbeddedResources.h"

#include <algorithm>

namespace iplug::igraphics {

namespace {
// Bytes outside A to Z pass unchanged, whatever the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}
}  // namespace

std::optional<std::span<const unsigned char>> FindEmbeddedResource(std::string_view name) {
  for (const EmbeddedResource& r : EmbeddedResourceTable())
    if (EqualsIgnoringCase(r.name, name))
      return std::span<const unsigned char>(r.data, r.size);
  return std::nullopt;
}

}  // namespace iplug::igraphics
