/*
 * Lays a mask over its content and paints the content through the mask's alpha. The mask's slot
 * carries the mask role, by which draw finds it again among the placed children.
 */
#include "platform/swiftui/layout/MaskLayout.hpp"

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"

namespace platform::swiftui {

const MaskLayout& MaskLayout::shared() {
  static const MaskLayout kind;
  return kind;
}

Arrangement MaskLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                ViewLayout& engine) const {
  const auto& mask = *static_cast<const MaskModifier*>(element.modifier());
  ChildSlot content = engine.slot(element.inner(), p, CGPointZero);
  CGSize size = content.frame.size;
  // The mask is offered the content's final size, not the proposal, and aligned within it; a
  // larger mask does not enlarge the result.
  ChildSlot alpha = engine.slot(LayoutElement::whole(mask.node), {size.width, size.height},
                                CGPointZero, PlacedView::Role::mask);
  alpha.frame.origin = alignedOrigin(size, alpha.frame.size, mask.alignment);
  return {size, {content, alpha}};
}

void MaskLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  cairo_t* cairo = renderer.context().cairo();
  // Content and mask are each drawn into a group of their own, so neither reaches the target
  // before they are combined.
  cairo_push_group(cairo);
  renderer.drawChildren(placed);
  cairo_pattern_t* content = cairo_pop_group(cairo);
  cairo_push_group(cairo);
  for (const auto& child : placed.children) {
    if (child.role == PlacedView::Role::mask) renderer.draw(child);
  }
  cairo_pattern_t* alpha = cairo_pop_group(cairo);
  cairo_save(cairo);
  cairo_set_source(cairo, content);
  cairo_mask(cairo, alpha);
  cairo_restore(cairo);
  // Each popped pattern belongs to the caller and has to be released here.
  cairo_pattern_destroy(alpha);
  cairo_pattern_destroy(content);
}

}  // namespace platform::swiftui
