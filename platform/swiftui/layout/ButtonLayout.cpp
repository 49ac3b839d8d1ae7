/*
 * Gives a button the size of its first child, the label, which receives the proposal and stack
 * axis unchanged.
 */
#include "platform/swiftui/layout/ButtonLayout.hpp"

#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

const ButtonLayout& ButtonLayout::shared() {
  static const ButtonLayout kind;
  return kind;
}

Arrangement ButtonLayout::arrange(const LayoutElement& element, const ProposedSize& proposal,
                                  ViewLayout& engine) const {
  // Without a label the arrangement has no slots, and children[0] is not read.
  if (element.node->children.empty()) return {};
  ChildSlot label = engine.slot(LayoutElement::whole(element.node->children[0], element.stackAxis),
                                proposal, CGPointZero);
  return {label.frame.size, {label}};
}

}  // namespace platform::swiftui
