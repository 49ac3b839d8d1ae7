#include "platform/swiftui/layout/LazyGridLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/swiftui/LazyVGrid.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

namespace {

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

// The rows of a grid: its cells, as many to a row as it has columns.
class GridRows final : public LazyRowsLayout::Rows {
 public:
  GridRows(const LayoutElement& element, const ProposedSize& p, ViewLayout& engine)
      : node_(*element.node),
        engine_(engine),
        grid_(*node_.sourceAs<LazyVGrid>()),
        columns_(columnsFor(grid_, p)) {}

  std::size_t count() const override {
    std::size_t n = columns_.widths.size();
    if (!node_.lazy || n == 0) return 0;
    return (node_.lazy->count + n - 1) / n;
  }
  double spacing() const override { return grid_.spacing(); }
  double measuredWidth() const override { return columns_.width; }
  // The cells of row `r` at height `y`, each aligned in its cell; the row is as high as its
  // highest cell.
  double layRow(std::size_t r, double y, std::vector<ChildSlot>* out) override {
    std::size_t n = columns_.widths.size(), cellCount = node_.lazy->count;
    std::vector<ChildSlot> cells;
    double height = 0;
    for (std::size_t c = 0; c < n && r * n + c < cellCount; ++c) {
      cells.push_back(engine_.slot(LayoutElement::whole(engine_.lazyRow(node_, r * n + c)),
                                   {columns_.widths[c], std::nullopt}, CGPointZero));
      height = std::max(height, cells.back().frame.size.height);
    }
    if (!out) return height;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      CGPoint inCell =
          alignedOrigin({columns_.widths[c], height}, cells[c].frame.size, columns_.alignments[c]);
      cells[c].frame.origin = {columns_.lefts[c] + inCell.x, y + inCell.y};
      out->push_back(cells[c]);
    }
    return height;
  }
  double width(const LazyRowHeights&) const override { return columns_.width; }

 private:
  const ViewNode& node_;
  ViewLayout& engine_;
  const LazyVGrid& grid_;
  Columns columns_;
};

}  // namespace

const LazyGridLayout& LazyGridLayout::shared() {
  static const LazyGridLayout kind;
  return kind;
}

std::unique_ptr<LazyRowsLayout::Rows> LazyGridLayout::rowsFor(const LayoutElement& element,
                                                              const ProposedSize& p,
                                                              ViewLayout& engine) const {
  return std::make_unique<GridRows>(element, p, engine);
}

}  // namespace platform::swiftui
