/*
 * Takes the insets off the proposal, lays out the content in the rest and adds them back to the
 * size the content chose.
 */
#include "platform/swiftui/layout/PaddingLayout.hpp"

#include <algorithm>

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

namespace {

// No offer stays no offer, and insets larger than the offer leave 0, not a negative length.
std::optional<double> shrink(const std::optional<double>& length, double by) {
  if (!length) return std::nullopt;
  return std::max(0.0, *length - by);
}

}  // namespace

const PaddingLayout& PaddingLayout::shared() {
  static const PaddingLayout kind;
  return kind;
}

Arrangement PaddingLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                   ViewLayout& engine) const {
  const EdgeInsets& e = static_cast<const PaddingModifier*>(element.modifier())->insets;
  double horizontal = e.leading + e.trailing, vertical = e.top + e.bottom;
  // With insets of 10 all round, an offered width of 100 becomes 80; content choosing 50 makes the
  // result 70 wide.
  ChildSlot content =
      engine.slot(element.inner(), {shrink(p.width, horizontal), shrink(p.height, vertical)},
                  {e.leading, e.top});
  CGSize s = content.frame.size;
  return {{s.width + horizontal, s.height + vertical}, {content}};
}

}  // namespace platform::swiftui
