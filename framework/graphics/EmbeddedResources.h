// Files built into the module (fonts, logo), found by name without regard to case.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace iplug::igraphics {

struct EmbeddedResource {
  const char* name;
  const unsigned char* data;
  size_t size;
};

// The table generated at build time.
std::span<const EmbeddedResource> EmbeddedResourceTable();

// "Roboto-Regular.ttf" finds ROBOTO-REGULAR.TTF.
std::optional<std::span<const unsigned char>> FindEmbeddedResource(std::string_view name);

}  // namespace iplug::igraphics
