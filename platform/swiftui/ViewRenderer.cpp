#include "platform/swiftui/ViewRenderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"

namespace platform::swiftui {

CGRect ViewRenderer::frameOf(const PlacedView& element) const {
  return presentation_.frame ? presentation_.frame(element) : element.frame;
}

void ViewRenderer::draw(const PlacedView& element, CGContext& context) {
  CGContext* outer = context_;
  context_ = &context;
  draw(element);
  context_ = outer;
}

namespace {

// Whether anything drawn in `frame` (with a little room for glyphs and strokes past it) can show
// through the current clip: what scrolls off screen is laid out but not drawn.
bool mayShow(cairo_t* cairo, const CGRect& frame) {
  constexpr double kOverhang = 4;
  double x1, y1, x2, y2;
  cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
  return frame.origin.x - kOverhang < x2 && frame.origin.x + frame.size.width + kOverhang > x1 &&
         frame.origin.y - kOverhang < y2 && frame.origin.y + frame.size.height + kOverhang > y1;
}

}  // namespace

void ViewRenderer::draw(const PlacedView& element) {
  if (!element.node) return;
  CGRect frame = frameOf(element);
  if (!isDrawable(frame)) return;
  if (presentation_.transition) {
    if (auto look = presentation_.transition(element))
      return drawTransitioning(element, frame, *look);
  }
  // Leaves draw only inside their frame; containers may have children outside theirs.
  if (element.children.empty() && !mayShow(context_->cairo(), frame)) return;
  kindOf(element.element()).draw(element, *this);
}

void ViewRenderer::drawTransitioning(const PlacedView& element, const CGRect& frame,
                                     const TransitionLook& look) {
  // Below this a view is a speck no pixel shows (and cairo cannot invert a zero scale).
  constexpr double kSmallestScale = 1e-6;
  if (!(look.opacity > 0) || !(std::fabs(look.scale) > kSmallestScale)) return;
  // A look that cannot be drawn (from an anchor or size out of range) would break the context.
  if (!std::isfinite(look.scale) || !std::isfinite(look.translation.x) ||
      !std::isfinite(look.translation.y)) {
    return;
  }
  cairo_t* cairo = context_->cairo();
  bool translucent = look.opacity < 1;
  if (translucent) cairo_push_group(cairo);
  cairo_save(cairo);
  cairo_translate(cairo, look.translation.x, look.translation.y);
  cairo_scale(cairo, look.scale, look.scale);
  if (!element.children.empty() || mayShow(cairo, frame))
    kindOf(element.element()).draw(element, *this);
  cairo_restore(cairo);
  if (translucent) {
    cairo_pop_group_to_source(cairo);
    cairo_paint_with_alpha(cairo, std::min(1.0, look.opacity));
  }
}

void ViewRenderer::drawChildren(const PlacedView& element) {
  for (const auto& child : element.children) {
    if (child.role != PlacedView::Role::mask) draw(child);
  }
}

const ViewNode* buttonAtPoint(const PlacedView& element, CGPoint point) {
  if (!element.node || element.role == PlacedView::Role::mask || element.departing) return nullptr;
  const LayoutKind& kind = kindOf(element.element());
  if (!kind.admitsTouch(element, point)) return nullptr;
  for (auto child = element.children.rbegin(); child != element.children.rend(); ++child) {
    if (const ViewNode* hit = buttonAtPoint(*child, point)) return hit;
  }
  // A button is tapped inside its label; padding and frames applied to the button from outside
  // are not part of it.
  if (kind.isButton() && CGRectContainsPoint(element.frame, point)) return element.node;
  return nullptr;
}

}  // namespace platform::swiftui
