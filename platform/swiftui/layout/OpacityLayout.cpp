/*
 * Leaves layout to the content and fades its drawing as a whole. The opacity is settled at draw
 * time, where the presentation may replace the modifier's value.
 */
#include "platform/swiftui/layout/OpacityLayout.hpp"

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"

namespace platform::swiftui {

const OpacityLayout& OpacityLayout::shared() {
  static const OpacityLayout kind;
  return kind;
}

Arrangement OpacityLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                   ViewLayout& engine) const {
  ChildSlot content = engine.slot(element.inner(), p, CGPointZero);
  return {content.frame.size, {content}};
}

void OpacityLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  double model = static_cast<const OpacityModifier*>(placed.modifier())->opacity;
  const auto& presentation = renderer.presentation();
  double alpha = unitInterval(presentation.opacity ? presentation.opacity(placed, model) : model);
  // Fully transparent content is not drawn at all, which also spares the group.
  if (alpha <= 0) return;
  cairo_t* cairo = renderer.context().cairo();
  // The group is faded once, after the children are composited: at 0.5, an opaque child covering
  // another does not let it show through.
  cairo_push_group(cairo);
  renderer.drawChildren(placed);
  cairo_pop_group_to_source(cairo);
  cairo_paint_with_alpha(cairo, alpha);
}

}  // namespace platform::swiftui
