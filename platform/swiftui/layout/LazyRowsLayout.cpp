/*
 * Sizes a lazy container from measured and estimated row heights, then makes slots for the rows
 * that meet the visible part. Both steps get their rows from rowsFor and share the heights the
 * engine keeps for the node, so what placing measures refines later estimates.
 */
#include "platform/swiftui/layout/LazyRowsLayout.hpp"

#include <algorithm>

#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"

namespace platform::swiftui {

namespace {

// Rows measured up front when none has been yet, for a first estimate of the others.
constexpr std::size_t kSeedRows = 8;

}  // namespace

Arrangement LazyRowsLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                    ViewLayout& engine) const {
  auto rows = rowsFor(element, p, engine);
  std::size_t count = rows->count();
  LazyRowHeights& heights = engine.rowHeights(*element.node);
  heights.fit(count, rows->measuredWidth());
  // With nothing measured the estimate is 0, and the rows not built would add no height.
  if (heights.measuredCount() == 0) {
    for (std::size_t i = 0; i < std::min(count, kSeedRows); ++i) {
      heights.record(i, rows->layRow(i, 0, nullptr));
    }
  }
  double height = heights.total();
  if (count > 1) height += rows->spacing() * static_cast<double>(count - 1);
  return {{rows->width(heights), height}, {}};
}

std::optional<Arrangement> LazyRowsLayout::arrangeVisible(const LayoutElement& element,
                                                          const ProposedSize& p,
                                                          const CGRect& visible,
                                                          ViewLayout& engine) const {
  Arrangement result{engine.sizeOf(element, p), {}};
  auto rows = rowsFor(element, p, engine);
  std::size_t count = rows->count();
  // The heights are not fitted here: record ignores a row beyond the count arrange last fitted.
  LazyRowHeights& heights = engine.rowHeights(*element.node);
  double y = 0;
  std::size_t i = 0;
  // Rows above the visible part are not built: their heights are known or estimated.
  while (i < count && y + heights.heightOf(i) < CGRectGetMinY(visible)) {
    y += heights.heightOf(i) + rows->spacing();
    ++i;
  }
  // With rows of 20, spacing 5 and a visible part from 50 to 100, the rows ending at 20 and 45 are
  // skipped and those with tops at 50, 75 and 100 are built.
  for (; i < count && y <= CGRectGetMaxY(visible); ++i) {
    double height = rows->layRow(i, y, &result.children);
    heights.record(i, height);
    y += height + rows->spacing();
  }
  return result;
}

}  // namespace platform::swiftui
