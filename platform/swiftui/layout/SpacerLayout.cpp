/*
 * Turns the offered length into the spacer's size, with the enclosing stack's axis choosing which
 * dimensions may grow.
 */
#include "platform/swiftui/layout/SpacerLayout.hpp"

#include <algorithm>

#include "platform/swiftui/Spacer.hpp"
#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

const SpacerLayout& SpacerLayout::shared() {
  static const SpacerLayout kind;
  return kind;
}

Arrangement SpacerLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                  ViewLayout&) const {
  double minimum = element.node->sourceAs<Spacer>()->minLength();
  // With a minimum of 8, an offer of 5 or none gives 8 and an offer of 30 gives 30.
  auto grow = [&](const std::optional<double>& offered) {
    return std::max(minimum, offered.value_or(minimum));
  };
  if (element.stackAxis == Axis::horizontal) return {{grow(p.width), 0}, {}};
  if (element.stackAxis == Axis::vertical) return {{0, grow(p.height)}, {}};
  return {{grow(p.width), grow(p.height)}, {}};
}

}  // namespace platform::swiftui
