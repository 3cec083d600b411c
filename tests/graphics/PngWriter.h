// Saves RGBA pixels as a PNG (through cairo) so a person can look at a frame.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace elv_test {

// Cairo's ARGB32 keeps a pixel as one native-endian 32-bit word with alpha in the top byte, so the
// RGBA bytes have to be repacked rather than copied. The caller must pass at least w * h * 4
// bytes, in rows without padding; cairo's own rows may be padded, hence the stride.
inline bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // The source alpha p[3] is dropped and the pixel made opaque, which also spares the
      // multiplication that cairo's premultiplied format would need. Bytes 10 20 30 in hex become
      // 0xFF102030.
      row[x] = 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
  }
  // Cairo has to be told that the pixels were written behind its back before it reads the surface
  // again.
  cairo_surface_mark_dirty(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline Rgb PixelAt(const std::vector<uint8_t>& rgba, int w, int x, int y) {
  // The position is not checked against the image. With w = 10, the pixel x = 3, y = 2 starts at
  // byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
  return {p[0], p[1], p[2]};
}

}  // namespace elv_test
