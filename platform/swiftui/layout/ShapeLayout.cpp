/*
 * Sizes a shape by the same rule as a colour and fills its path with cairo. The path is asked for
 * at draw time from the frame the renderer gives, so it follows the frame being drawn, not the one
 * arranged.
 */
#include "platform/swiftui/layout/ShapeLayout.hpp"

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/Shape.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"
#include "platform/swiftui/layout/ColorLayout.hpp"

namespace platform::swiftui {

const ShapeLayout& ShapeLayout::shared() {
  static const ShapeLayout kind;
  return kind;
}

Arrangement ShapeLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                 ViewLayout& engine) const {
  // A shape takes the space offered, as a colour does.
  return ColorLayout::shared().arrange(element, p, engine);
}

void ShapeLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  const Shape& shape = *placed.node->sourceAs<Shape>();
  cairo_t* cairo = renderer.context().cairo();
  cairo_save(cairo);
  // A shape without a fill colour of its own is painted in the primary colour.
  setSourceColor(cairo, shape.fillColor().value_or(Color::primary()));
  setPath(cairo, shape.path(renderer.frameOf(placed)));
  // Filling also clears the current path, which cairo_restore would not do.
  cairo_fill(cairo);
  cairo_restore(cairo);
}

}  // namespace platform::swiftui
