/*
 * Fills its frame with one colour and has no children. The size is decided per axis, so a proposal
 * of width 200 with no height gives 200 by 10.
 */
#include "platform/swiftui/layout/ColorLayout.hpp"

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"

namespace platform::swiftui {

namespace {
// What a view that takes the space offered chooses when offered none.
constexpr double kDefaultIdealLength = 10;
}  // namespace

const ColorLayout& ColorLayout::shared() {
  static const ColorLayout kind;
  return kind;
}

Arrangement ColorLayout::arrange(const LayoutElement&, const ProposedSize& p, ViewLayout&) const {
  return {{p.width.value_or(kDefaultIdealLength), p.height.value_or(kDefaultIdealLength)}, {}};
}

void ColorLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  cairo_t* cairo = renderer.context().cairo();
  CGRect frame = renderer.frameOf(placed);
  // The source colour belongs to the shared context, so it is saved and restored around the fill;
  // otherwise the next drawing would start with this colour.
  cairo_save(cairo);
  setSourceColor(cairo, *placed.node->sourceAs<Color>());
  cairo_rectangle(cairo, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
  cairo_fill(cairo);
  cairo_restore(cairo);
}

}  // namespace platform::swiftui
