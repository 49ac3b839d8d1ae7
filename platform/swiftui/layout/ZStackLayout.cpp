/*
 * Offers each child the whole proposal, grows the stack to the widest and tallest of them, then
 * aligns them all in that size.
 */
#include "platform/swiftui/layout/ZStackLayout.hpp"

#include <algorithm>

#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ZStack.hpp"
#include "platform/swiftui/layout/StackLayout.hpp"

namespace platform::swiftui {

const ZStackLayout& ZStackLayout::shared() {
  static const ZStackLayout kind;
  return kind;
}

Arrangement ZStackLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                  ViewLayout& engine) const {
  Alignment alignment = element.node->sourceAs<ZStack>()->alignment();
  Arrangement result;
  for (const auto* child : StackLayout::stackChildren(*element.node)) {
    result.children.push_back(engine.slot(LayoutElement::whole(*child), p, CGPointZero));
    const CGSize& s = result.children.back().frame.size;
    result.size = {std::max(result.size.width, s.width), std::max(result.size.height, s.height)};
  }
  // This needs its own pass, since the union is final only after the last child is measured: 40 by
  // 20 and 100 by 10 give 100 by 20, and centring puts the first at x 30.
  for (auto& child : result.children) {
    child.frame.origin = alignedOrigin(result.size, child.frame.size, alignment);
  }
  return result;
}

}  // namespace platform::swiftui
