/*
 * Renders a one-colour PNG in memory with cairo: it paints an image surface, then collects the
 * encoded bytes through a write callback.
 */
#include "tests/support/TestImages.hpp"

#include <cairo.h>

namespace corvane::testing {

std::string solidColorPNG(int width, int height, double red, double green, double blue) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string bytes;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        // Cairo may deliver the PNG in several pieces, so each one is appended.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

}  // namespace corvane::testing
