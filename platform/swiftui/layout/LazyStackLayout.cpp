#include "platform/swiftui/layout/LazyStackLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/swiftui/LazyVStack.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"

namespace platform::swiftui {

namespace {

// Rows measured up front when none has been yet, for a first estimate of the others.
constexpr std::size_t kSeedRows = 8;

double widthKey(const ProposedSize& p) {
  return p.width && std::isfinite(*p.width) ? *p.width : -2;
}

LayoutElement rowElement(const ViewNode& node, std::size_t index, ViewLayout& engine) {
  return LayoutElement::whole(engine.lazyRow(node, index), Axis::vertical);
}

}  // namespace

const LazyStackLayout& LazyStackLayout::shared() {
  static const LazyStackLayout kind;
  return kind;
}

Arrangement LazyStackLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                     ViewLayout& engine) const {
  const ViewNode& node = *element.node;
  std::size_t count = node.lazy ? node.lazy->count : 0;
  double spacing = node.sourceAs<LazyVStack>()->spacing();
  LazyRowHeights& heights = engine.rowHeights(node);
  heights.fit(count, widthKey(p));
  if (heights.measuredCount() == 0) {
    for (std::size_t i = 0; i < std::min(count, kSeedRows); ++i) {
      CGSize s = engine.sizeOf(rowElement(node, i, engine), {p.width, std::nullopt});
      heights.record(i, s.height);
      heights.widest = std::max(heights.widest, s.width);
    }
  }
  double height = heights.total();
  if (count > 1) height += spacing * static_cast<double>(count - 1);
  double width = p.width && std::isfinite(*p.width) ? *p.width : heights.widest;
  return {{width, height}, {}};
}

std::optional<Arrangement> LazyStackLayout::arrangeVisible(const LayoutElement& element,
                                                           const ProposedSize& p,
                                                           const CGRect& visible,
                                                           ViewLayout& engine) const {
  const ViewNode& node = *element.node;
  const LazyVStack& stack = *node.sourceAs<LazyVStack>();
  Arrangement result{engine.sizeOf(element, p), {}};
  std::size_t count = node.lazy ? node.lazy->count : 0;
  LazyRowHeights& heights = engine.rowHeights(node);
  double y = 0;
  std::size_t i = 0;
  // Rows above the visible part are not built: their heights are known or estimated.
  while (i < count && y + heights.heightOf(i) < CGRectGetMinY(visible)) {
    y += heights.heightOf(i) + stack.spacing();
    ++i;
  }
  for (; i < count && y <= CGRectGetMaxY(visible); ++i) {
    ChildSlot row = engine.slot(rowElement(node, i, engine), {p.width, std::nullopt}, {0, y});
    heights.record(i, row.frame.size.height);
    heights.widest = std::max(heights.widest, row.frame.size.width);
    row.frame.origin.x =
        (result.size.width - row.frame.size.width) * alignmentFraction(stack.alignment());
    y += row.frame.size.height + stack.spacing();
    result.children.push_back(row);
  }
  return result;
}

}  // namespace platform::swiftui
