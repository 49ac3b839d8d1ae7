/*
 * Confines content to a shape while leaving layout alone: the content gets the full proposal and
 * its size becomes the element's own. The shape's path is built from the element's frame, once to
 * clip the drawing and again to decide which touches pass inside.
 */
#include "platform/swiftui/layout/ClipShapeLayout.hpp"

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/Shape.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"

namespace platform::swiftui {

namespace {

// Null when the wrapped view is not a Shape; draw then paints unclipped and admitsTouch accepts
// every point.
const Shape* shapeOf(const PlacedView& placed) {
  return dynamic_cast<const Shape*>(
      &static_cast<const ClipShapeModifier*>(placed.modifier())->shape.wrapped());
}

}  // namespace

const ClipShapeLayout& ClipShapeLayout::shared() {
  static const ClipShapeLayout kind;
  return kind;
}

Arrangement ClipShapeLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                     ViewLayout& engine) const {
  ChildSlot content = engine.slot(element.inner(), p, CGPointZero);
  return {content.frame.size, {content}};
}

void ClipShapeLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  CGContext& context = renderer.context();
  cairo_t* cairo = context.cairo();
  // cairo_clip can only narrow the clip region, so the saved state is what widens it again. The
  // restore has to wait until the children are drawn.
  context.saveGState();
  if (const Shape* shape = shapeOf(placed)) {
    setPath(cairo, shape->path(renderer.frameOf(placed)));
    bool eoFill = static_cast<const ClipShapeModifier*>(placed.modifier())->eoFill;
    cairo_set_fill_rule(cairo, eoFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_DEFAULT);
    cairo_clip(cairo);
  }
  renderer.drawChildren(placed);
  context.restoreGState();
}

bool ClipShapeLayout::admitsTouch(const PlacedView& placed, CGPoint point) const {
  const Shape* shape = shapeOf(placed);
  return !shape || shape->path(placed.frame).contains(point);
}

}  // namespace platform::swiftui
