/*
 * Sizes the content first, then offers that size to the modifier's own view, so a larger
 * background or overlay does not change the size reported.
 */
#include "platform/swiftui/layout/BackgroundLayout.hpp"

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

const BackgroundLayout& BackgroundLayout::shared() {
  static const BackgroundLayout kind;
  return kind;
}

Arrangement BackgroundLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                      ViewLayout& engine) const {
  const auto& layer = *static_cast<const LayerModifier*>(element.modifier());
  ChildSlot content = engine.slot(element.inner(), p, CGPointZero);
  CGSize size = content.frame.size;
  bool behind = layer.place == LayerModifier::Place::background;
  ChildSlot secondary =
      engine.slot(LayoutElement::whole(layer.node), {size.width, size.height}, CGPointZero,
                  behind ? PlacedView::Role::background : PlacedView::Role::overlay);
  // Aligning needs the chosen size, hence the zero origin until now: a view 20 wide centred on
  // content 100 wide starts at x = 40.
  secondary.frame.origin = alignedOrigin(size, secondary.frame.size, layer.alignment);
  secondary.ignoresSafeArea = layer.ignoresSafeAreaEdges;
  // Drawing follows slot order and hit testing reverses it, so the front layer comes last.
  if (behind) return {size, {secondary, content}};
  return {size, {content, secondary}};
}

}  // namespace platform::swiftui
