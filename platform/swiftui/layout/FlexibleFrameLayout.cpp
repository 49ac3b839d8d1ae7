#include "platform/swiftui/layout/FlexibleFrameLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

namespace {

// What the frame offers its content along one axis: the proposal held within the bounds, or
// the ideal length when nothing is proposed.
std::optional<double> offer(std::optional<double> proposed, std::optional<double> minimum,
                            std::optional<double> ideal, std::optional<double> maximum) {
  if (!proposed) return ideal;
  double v = *proposed;
  if (maximum) v = std::min(v, *maximum);
  if (minimum) v = std::max(v, *minimum);
  return v;
}

// The frame's length along one axis, given its content's.
double choose(std::optional<double> proposed, double child, std::optional<double> minimum,
              std::optional<double> ideal, std::optional<double> maximum) {
  if (!minimum && !maximum) return ideal && !proposed ? *ideal : child;
  double v = proposed ? *proposed : ideal.value_or(child);
  // An open side is the content's: a frame with only a minimum never grows past its content.
  double low = minimum.value_or(child), high = maximum.value_or(child);
  v = std::min(v, high);
  v = std::max(v, low);
  // An infinite result (nothing finite offered, no finite bound) falls back to the content.
  return std::isfinite(v) ? v : child;
}

}  // namespace

const FlexibleFrameLayout& FlexibleFrameLayout::shared() {
  static const FlexibleFrameLayout kind;
  return kind;
}

Arrangement FlexibleFrameLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                         ViewLayout& engine) const {
  const FlexibleFrame& b = static_cast<const FlexibleFrameModifier*>(element.modifier())->bounds;
  ChildSlot content = engine.slot(element.inner(),
                                  {offer(p.width, b.minWidth, b.idealWidth, b.maxWidth),
                                   offer(p.height, b.minHeight, b.idealHeight, b.maxHeight)},
                                  CGPointZero);
  CGSize s = content.frame.size;
  CGSize size{choose(p.width, s.width, b.minWidth, b.idealWidth, b.maxWidth),
              choose(p.height, s.height, b.minHeight, b.idealHeight, b.maxHeight)};
  content.frame.origin = alignedOrigin(size, s, b.alignment);
  return {size, {content}};
}

}  // namespace platform::swiftui
