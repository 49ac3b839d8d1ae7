/*
 * Changes the layout direction for the content and nothing else. The content gets the same
 * proposal, sits at the origin and lends its size to the element.
 */
#include "platform/swiftui/layout/DirectionLayout.hpp"

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

const DirectionLayout& DirectionLayout::shared() {
  static const DirectionLayout kind;
  return kind;
}

Arrangement DirectionLayout::arrange(const LayoutElement& element, const ProposedSize& proposal,
                                     ViewLayout& engine) const {
  ChildSlot content = engine.slot(element.inner(), proposal, CGPointZero);
  return {content.frame.size, {content}};
}

// The direction from outside is ignored, so of two nested direction modifiers the inner one
// decides for its content.
LayoutDirection DirectionLayout::directionForChildren(const LayoutElement& element,
                                                      LayoutDirection) const {
  return static_cast<const LayoutDirectionModifier*>(element.modifier())->direction;
}

}  // namespace platform::swiftui
