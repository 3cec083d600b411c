// An SVG parsed by librsvg, rendered on demand into premultiplied RGBA pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace iplug::igraphics {

class SvgDocument {
 public:
  // Null when the bytes are no SVG or have no usable size.
  static std::shared_ptr<const SvgDocument> Parse(std::span<const unsigned char> bytes, float dpi);
  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  float Width() const { return mWidth; }
  float Height() const { return mHeight; }
  // Renders the whole document scaled into width x height pixels; rows top-down,
  // RGBA with premultiplied alpha. False on failure.
  bool Render(int width, int height, std::vector<uint8_t>& rgba) const;

 private:
  struct Handle;
  SvgDocument(std::unique_ptr<Handle> handle, float w, float h);
  std::unique_ptr<Handle> mHandle;
  float mWidth;
  float mHeight;
};

}  // namespace iplug::igraphics
