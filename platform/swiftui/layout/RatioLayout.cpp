#include "platform/swiftui/layout/RatioLayout.hpp"

#include <cmath>

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

namespace {

// What shapes, colours and other views without an ideal size choose when offered none.
constexpr double kDefaultIdealLength = 10;

// A rectangle of `ratio` (width / height) fitted into (fit) or covering (fill) `space`.
CGSize aspectSize(double ratio, ProposedSize space, CGSize ideal, ContentMode mode) {
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  std::optional<double> w = space.width, h = space.height;
  if (w && !std::isfinite(*w)) w.reset();
  if (h && !std::isfinite(*h)) h.reset();
  if (!w && !h) {
    double iw = ideal.width > 0 ? ideal.width : kDefaultIdealLength;
    return {iw, iw / ratio};
  }
  if (!w) return {*h * ratio, *h};
  if (!h) return {*w, *w / ratio};
  bool spaceNarrower = (*w / *h) < ratio;
  // Fitting is bound by the narrower side of the space, filling by the wider.
  if ((mode == ContentMode::fit) == spaceNarrower) return {*w, *w / ratio};
  return {*h * ratio, *h};
}

}  // namespace

const RatioLayout& RatioLayout::shared() {
  static const RatioLayout kind;
  return kind;
}

Arrangement RatioLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                 ViewLayout& engine) const {
  const auto& aspect = *static_cast<const AspectRatioModifier*>(element.modifier());
  CGSize ideal = engine.sizeOf(element.inner(), {std::nullopt, std::nullopt});
  double ratio = aspect.ratio.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
  CGSize target = aspectSize(ratio, p, ideal, aspect.mode);
  ChildSlot content = engine.slot(element.inner(), {target.width, target.height}, CGPointZero);
  return {content.frame.size, {content}};
}

}  // namespace platform::swiftui
