#include "platform/swiftui/layout/LazyGridLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/swiftui/LazyVGrid.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"

namespace platform::swiftui {

namespace {

constexpr std::size_t kSeedRows = 8;

// The columns of a grid in a proposed width: their widths and left edges (leading on the left),
// the columns as a whole aligned in the width by the grid's alignment.
struct Columns {
  std::vector<double> widths, lefts;
  std::vector<Alignment> alignments;
  double width = 0;  // the grid's width
};

Columns columnsFor(const LazyVGrid& grid, const ProposedSize& p) {
  bool finite = p.width && std::isfinite(*p.width);
  auto resolved = grid.resolveColumns(finite ? *p.width : 0);
  Columns columns;
  columns.widths = resolved.widths;
  double used = 0;
  for (std::size_t c = 0; c < resolved.widths.size(); ++c) {
    used += resolved.widths[c] + (c + 1 < resolved.widths.size() ? resolved.spacings[c] : 0);
  }
  columns.width = finite ? *p.width : used;
  double x = (columns.width - used) * alignmentFraction(grid.alignment());
  Alignment fallback{grid.alignment(), VerticalAlignment::center};
  // Adaptive items become several columns: each takes the alignment of the item it came from.
  std::vector<Alignment> itemAlignments;
  for (const auto& item : grid.columns()) {
    std::size_t copies =
        item.size.kind == GridItem::Kind::adaptive
            ? std::max<std::size_t>(1, resolved.widths.size() + 1 - grid.columns().size())
            : 1;
    for (std::size_t k = 0; k < copies; ++k)
      itemAlignments.push_back(item.alignment.value_or(fallback));
  }
  for (std::size_t c = 0; c < resolved.widths.size(); ++c) {
    columns.lefts.push_back(x);
    columns.alignments.push_back(c < itemAlignments.size() ? itemAlignments[c] : fallback);
    x += resolved.widths[c] + (c < resolved.spacings.size() ? resolved.spacings[c] : 0);
  }
  return columns;
}

// The cells of row `r` at height `y`, aligned in their cells; returns the row's height.
double layRow(const ViewNode& node, const Columns& columns, std::size_t r, double y,
              ViewLayout& engine, std::vector<ChildSlot>* out) {
  std::size_t n = columns.widths.size(), count = node.lazy->count;
  std::vector<ChildSlot> cells;
  double height = 0;
  for (std::size_t c = 0; c < n && r * n + c < count; ++c) {
    cells.push_back(engine.slot(LayoutElement::whole(engine.lazyRow(node, r * n + c)),
                                {columns.widths[c], std::nullopt}, CGPointZero));
    height = std::max(height, cells.back().frame.size.height);
  }
  if (!out) return height;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    CGPoint inCell =
        alignedOrigin({columns.widths[c], height}, cells[c].frame.size, columns.alignments[c]);
    cells[c].frame.origin = {columns.lefts[c] + inCell.x, y + inCell.y};
    out->push_back(cells[c]);
  }
  return height;
}

std::size_t rowCount(const ViewNode& node, const Columns& columns) {
  std::size_t n = columns.widths.size();
  if (!node.lazy || n == 0) return 0;
  return (node.lazy->count + n - 1) / n;
}

}  // namespace

const LazyGridLayout& LazyGridLayout::shared() {
  static const LazyGridLayout kind;
  return kind;
}

Arrangement LazyGridLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                    ViewLayout& engine) const {
  const ViewNode& node = *element.node;
  const LazyVGrid& grid = *node.sourceAs<LazyVGrid>();
  Columns columns = columnsFor(grid, p);
  std::size_t rows = rowCount(node, columns);
  LazyRowHeights& heights = engine.rowHeights(node);
  heights.fit(rows, columns.width);
  if (heights.measuredCount() == 0) {
    for (std::size_t r = 0; r < std::min(rows, kSeedRows); ++r) {
      heights.record(r, layRow(node, columns, r, 0, engine, nullptr));
    }
  }
  double height = heights.total();
  if (rows > 1) height += grid.spacing() * static_cast<double>(rows - 1);
  return {{columns.width, height}, {}};
}

std::optional<Arrangement> LazyGridLayout::arrangeVisible(const LayoutElement& element,
                                                          const ProposedSize& p,
                                                          const CGRect& visible,
                                                          ViewLayout& engine) const {
  const ViewNode& node = *element.node;
  const LazyVGrid& grid = *node.sourceAs<LazyVGrid>();
  Arrangement result{engine.sizeOf(element, p), {}};
  Columns columns = columnsFor(grid, p);
  std::size_t rows = rowCount(node, columns);
  LazyRowHeights& heights = engine.rowHeights(node);
  double y = 0;
  std::size_t r = 0;
  while (r < rows && y + heights.heightOf(r) < CGRectGetMinY(visible)) {
    y += heights.heightOf(r) + grid.spacing();
    ++r;
  }
  for (; r < rows && y <= CGRectGetMaxY(visible); ++r) {
    double height = layRow(node, columns, r, y, engine, &result.children);
    heights.record(r, height);
    y += height + grid.spacing();
  }
  return result;
}

}  // namespace platform::swiftui
