/*
 * Helpers that pass colours and shape paths to cairo and tell whether a frame is fit to draw.
 */
#include "platform/swiftui/layout/CairoPainting.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform::swiftui {

// NaN fails the comparison and becomes 0; 1.3 becomes 1 and -0.2 becomes 0.
double unitInterval(double v) { return v >= 0 ? std::min(v, 1.0) : 0.0; }

void setSourceColor(cairo_t* cairo, const Color& color) {
  Color::Resolved c = color.resolve();
  cairo_set_source_rgba(cairo, unitInterval(c.red), unitInterval(c.green), unitInterval(c.blue),
                        unitInterval(c.opacity));
}

void setPath(cairo_t* cairo, const ShapePath& path) {
  // The context keeps its current path between calls, so leftovers would otherwise join this
  // shape.
  cairo_new_path(cairo);
  for (const auto& e : path.elements) {
    switch (e.op) {
      case ShapePath::Op::move:
        cairo_move_to(cairo, e.points[0].x, e.points[0].y);
        break;
      case ShapePath::Op::line:
        cairo_line_to(cairo, e.points[0].x, e.points[0].y);
        break;
      // A curve must hold three points: two controls, then the end.
      case ShapePath::Op::curve:
        cairo_curve_to(cairo, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                       e.points[2].x, e.points[2].y);
        break;
      case ShapePath::Op::close:
        cairo_close_path(cairo);
        break;
    }
  }
}

// When this is false, ViewRenderer::draw skips the element together with everything inside it.
bool isDrawable(const CGRect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height) && std::fabs(r.origin.x) < 1e7 &&
         std::fabs(r.origin.y) < 1e7 && r.size.width < 1e7 && r.size.height < 1e7;
}

}  // namespace platform::swiftui
