/*
 * Divides a width into grid columns and builds a node whose children are made on demand.
 * resolveColumns() expands adaptive items, takes off gaps and fixed widths, then shares out the
 * rest. It changes no member, so it can be asked again for another width. makeNode() computes no
 * widths; it only attaches the lazy children.
 */
#include "platform/swiftui/LazyVGrid.hpp"

#include <algorithm>
#include <cmath>

#include "platform/swiftui/LazyChildrenBuilder.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/LazyGridLayout.hpp"

namespace platform::swiftui {

namespace {
constexpr double kDefaultColumnSpacing = 8;
}

LazyVGrid::Columns LazyVGrid::resolveColumns(double width) const {
  Columns result;
  // An infinite or NaN width counts as 0, which leaves flexible columns at their minimum.
  if (!std::isfinite(width) || width < 0) width = 0;
  // Adaptive items become as many columns as fit at their minimum width.
  struct Column {
    GridItem::Size size;
    double spacing;
  };
  std::vector<Column> columns;
  for (const auto& item : columns_) {
    double spacing = item.spacing.value_or(kDefaultColumnSpacing);
    if (item.size.kind == GridItem::Kind::adaptive) {
      double minimum = std::max(item.size.minimum, 1.0);
      // One spacing is added to the width because n columns have only n - 1 gaps. With width 320,
      // minimum 100 and spacing 8, 328 / 108 gives 3 columns.
      auto count = static_cast<std::size_t>(
          std::max(1.0, std::floor((width + spacing) / (minimum + spacing))));
      count = std::min<std::size_t>(count, 1000);
      for (std::size_t i = 0; i < count; ++i) {
        columns.push_back({GridItem::Size::flexible(minimum, item.size.maximum), spacing});
      }
    } else {
      columns.push_back({item.size, spacing});
    }
  }
  if (columns.empty()) return result;
  double remaining = width;
  // The last column's spacing is not deducted, though it is still reported in the result.
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) remaining -= columns[i].spacing;
  result.widths.assign(columns.size(), 0);
  std::size_t flexible = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].size.kind == GridItem::Kind::fixed) {
      result.widths[i] = columns[i].size.minimum;
      remaining -= result.widths[i];
    } else {
      ++flexible;
    }
  }
  // Flexible columns share what is left equally, each within its bounds, the most constrained
  // first.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].size.kind != GridItem::Kind::fixed) order.push_back(i);
  }
  // Narrow ranges go first so that what they cannot use passes to the others. With 300 left and
  // maxima of 50 and infinity, the widths are 50 and 250.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return columns[a].size.maximum - columns[a].size.minimum <
           columns[b].size.maximum - columns[b].size.minimum;
  });
  for (std::size_t i : order) {
    double share = flexible ? std::max(remaining, 0.0) / static_cast<double>(flexible) : 0;
    // std::clamp needs its upper bound to be no less than the lower, so the minimum wins over a
    // smaller maximum.
    double w = std::clamp(share, columns[i].size.minimum,
                          std::max(columns[i].size.minimum, columns[i].size.maximum));
    result.widths[i] = w;
    remaining -= w;
    --flexible;
  }
  for (const auto& column : columns) result.spacings.push_back(column.spacing);
  return result;
}

ViewNode LazyVGrid::makeNode(const EnvironmentValues& environment) const {
  ViewNode node = ViewNode::make(typeName(), std::make_shared<const LazyVGrid>(*this),
                                 &LazyGridLayout::shared());
  node.lazy = makeLazyChildren(children_, environment);
  return node;
}

}  // namespace platform::swiftui
