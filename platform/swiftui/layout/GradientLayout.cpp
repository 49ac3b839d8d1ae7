/*
 * Sizes itself exactly as a colour does, then fills its frame with a linear gradient. Drawing
 * takes the end points in unit coordinates, maps them into the frame, builds a cairo pattern from
 * the colour stops and fills the rectangle with it.
 */
#include "platform/swiftui/layout/GradientLayout.hpp"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"
#include "platform/swiftui/layout/ColorLayout.hpp"

namespace platform::swiftui {

const GradientLayout& GradientLayout::shared() {
  static const GradientLayout kind;
  return kind;
}

Arrangement GradientLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                    ViewLayout& engine) const {
  return ColorLayout::shared().arrange(element, p, engine);
}

void GradientLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  const LinearGradient& gradient = *placed.node->sourceAs<LinearGradient>();
  const auto& presentation = renderer.presentation();
  // The presentation may supply a gradientPoints function that replaces the gradient's own points;
  // without one they are used unchanged.
  auto [start, end] =
      presentation.gradientPoints
          ? presentation.gradientPoints(placed, gradient.startPoint(), gradient.endPoint())
          : std::pair{gradient.startPoint(), gradient.endPoint()};
  CGRect frame = renderer.frameOf(placed);
  CGPoint a{frame.origin.x + start.x * frame.size.width,
            frame.origin.y + start.y * frame.size.height};
  CGPoint b{frame.origin.x + end.x * frame.size.width, frame.origin.y + end.y * frame.size.height};
  // One NaN or infinite coordinate makes the sum non-finite, so a single test covers all four.
  // Returning here, before the pattern exists, leaves nothing to release.
  if (!std::isfinite(a.x + a.y + b.x + b.y)) return;
  cairo_t* cairo = renderer.context().cairo();
  cairo_pattern_t* pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
  for (const auto& stop : gradient.gradient().stops) {
    Color::Resolved c = stop.color.resolve();
    // A location of 1.5 becomes 1, while NaN or infinity becomes 0, since clamp would let NaN
    // through.
    double location = std::isfinite(stop.location) ? std::clamp(stop.location, 0.0, 1.0) : 0;
    cairo_pattern_add_color_stop_rgba(pattern, location, unitInterval(c.red), unitInterval(c.green),
                                      unitInterval(c.blue), unitInterval(c.opacity));
  }
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_save(cairo);
  cairo_set_source(cairo, pattern);
  cairo_rectangle(cairo, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
  cairo_fill(cairo);
  cairo_restore(cairo);
  // The context held its own reference to the pattern until the restore; this drops the one from
  // creation.
  cairo_pattern_destroy(pattern);
}

}  // namespace platform::swiftui
