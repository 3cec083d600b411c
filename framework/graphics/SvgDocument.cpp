/*
 * Parses SVG bytes with librsvg and rasterises them through cairo at whatever pixel size is asked
 * for. Parse is the way to obtain a document: it fixes the resolution and the natural size and
 * returns a shared const object, or null. Render draws into a temporary surface and repacks the
 * pixels for upload. The ISVG size methods at the end report that natural size, or 0 without a
 * document.
 */
#include "framework/graphics/SvgDocument.h"

#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include "framework/graphics/ISVG.h"

namespace iplug::igraphics {

// Owns one GObject reference. Defined here so that the header needs no librsvg; the destructor of
// SvgDocument is defaulted below this point because unique_ptr needs the complete type.
struct SvgDocument::Handle {
  RsvgHandle* handle = nullptr;
  ~Handle() {
    if (handle)
      g_object_unref(handle);
  }
};

namespace {
// librsvg and the libraries below it register GObject types, and GObject cannot
// forget them: once the host unloads the module, these must stay loaded, or the
// next load of the module would meet stale types.
void PinTypeRegisteringLibraries() {
  static const bool pinned = [] {
    // RTLD_NOLOAD makes dlopen act on libraries already in the process and load nothing new; a
    // name that is not loaded gives null and is passed over.
    for (const char* lib : {"librsvg-2.so.2", "libgdk_pixbuf-2.0.so.0", "libpango-1.0.so.0", "libpangocairo-1.0.so.0",
                            "libpangoft2-1.0.so.0", "libcairo-gobject.so.2"})
      dlopen(lib, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // a handle kept for good, on purpose
    return true;
  }();
  (void)pinned;
}
}  // namespace

SvgDocument::SvgDocument(std::unique_ptr<Handle> handle, float w, float h) : mHandle(std::move(handle)), mWidth(w), mHeight(h) {}
SvgDocument::~SvgDocument() = default;

std::shared_ptr<const SvgDocument> SvgDocument::Parse(std::span<const unsigned char> bytes, float dpi) {
  if (bytes.empty())
    return nullptr;
  PinTypeRegisteringLibraries();
  GError* error = nullptr;
  auto handle = std::make_unique<Handle>();
  handle->handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (!handle->handle) {
    if (error)
      g_error_free(error);
    return nullptr;
  }
  // Set before the size is asked for, as physical units are converted with it: one inch at 72 dpi
  // is 72 pixels.
  rsvg_handle_set_dpi(handle->handle, dpi > 0.f ? dpi : 72.f);
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle->handle, &w, &h)) {
    // Only a view box: take its size.
    gboolean hasW, hasH, hasViewBox;
    RsvgLength lw, lh;
    RsvgRectangle vb;
    rsvg_handle_get_intrinsic_dimensions(handle->handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
    if (!hasViewBox)
      return nullptr;
    w = vb.width;
    h = vb.height;
  }
  // Written as a negation so that NaN is rejected along with zero and negative sizes.
  if (!(w > 0.0) || !(h > 0.0))
    return nullptr;
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<const SvgDocument>(new SvgDocument(std::move(handle), static_cast<float>(w), static_cast<float>(h)));
}

// Leaves rgba untouched on failure, as it is resized only after a successful render.
bool SvgDocument::Render(int width, int height, std::vector<uint8_t>& rgba) const {
  if (width <= 0 || height <= 0)
    return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(mHandle->handle, cr, &viewport, &error);
  if (error)
    g_error_free(error);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);
  if (ok) {
    // Cairo keeps native-endian 0xAARRGGBB words; NanoVG wants R, G, B, A bytes.
    const unsigned char* src = cairo_image_surface_get_data(surface);
    // Cairo may pad its rows, so the source steps by stride while the output is packed at width *
    // 4.
    const int stride = cairo_image_surface_get_stride(surface);
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * stride);
      uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
      for (int x = 0; x < width; ++x) {
        // 0x80402010 becomes the bytes 40, 20, 10, 80 in hex. Shifting the whole word works on
        // either byte order, and the colours stay premultiplied.
        const uint32_t p = row[x];
        out[4 * x + 0] = static_cast<uint8_t>(p >> 16);
        out[4 * x + 1] = static_cast<uint8_t>(p >> 8);
        out[4 * x + 2] = static_cast<uint8_t>(p);
        out[4 * x + 3] = static_cast<uint8_t>(p >> 24);
      }
    }
  }
  cairo_surface_destroy(surface);
  return ok;
}

float ISVG::W() const { return mDoc ? mDoc->Width() : 0.f; }
float ISVG::H() const { return mDoc ? mDoc->Height() : 0.f; }

}  // namespace iplug::igraphics
