// The one translation unit that compiles NanoVG (with fontstash and stb) and its
// GL2 back end. The packaged nanovg.c is meant to be built as C++ with C linkage.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wclass-memaccess"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wtype-limits"
#endif

extern "C" {
#include "nanovg.c"
}

// NanoVG turns the GL scissor test off whenever it draws. The frame loop sets that test to the
// region being redrawn, so that the rasteriser never shades what lies outside it (NanoVG's own
// scissor only makes those pixels transparent, at the full cost of shading them): NanoVG's
// request to turn it off is not passed on.
namespace {
void DisableKeepingScissor(GLenum cap) {
  if (cap != GL_SCISSOR_TEST)
    glDisable(cap);
}
}  // namespace

#include "nanovg.h"
#define NANOVG_GL2_IMPLEMENTATION 1
#define glDisable DisableKeepingScissor
#include "nanovg_gl.h"
#undef glDisable

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
