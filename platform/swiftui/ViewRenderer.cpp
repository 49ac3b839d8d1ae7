#include "platform/swiftui/ViewRenderer.hpp"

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

void ViewRenderer::draw(const PlacedView& element) {
  if (!element.node || !isDrawable(frameOf(element))) return;
  kindOf(element.element()).draw(element, *this);
}

void ViewRenderer::drawChildren(const PlacedView& element) {
  for (const auto& child : element.children) {
    if (child.role != PlacedView::Role::mask) draw(child);
  }
}

const ViewNode* buttonAtPoint(const PlacedView& element, CGPoint point) {
  if (!element.node || element.role == PlacedView::Role::mask) return nullptr;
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
