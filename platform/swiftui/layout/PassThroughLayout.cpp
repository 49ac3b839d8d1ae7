/*
 * Hands the proposal on to the inner element unchanged and takes over the size it chooses, with
 * the content at the origin, so the modifier leaves no trace in layout.
 */
#include "platform/swiftui/layout/PassThroughLayout.hpp"

#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

const PassThroughLayout& PassThroughLayout::shared() {
  static const PassThroughLayout kind;
  return kind;
}

Arrangement PassThroughLayout::arrange(const LayoutElement& element, const ProposedSize& proposal,
                                       ViewLayout& engine) const {
  ChildSlot content = engine.slot(element.inner(), proposal, CGPointZero);
  return {content.frame.size, {content}};
}

}  // namespace platform::swiftui
