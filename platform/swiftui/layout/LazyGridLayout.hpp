#pragma once

#include "platform/swiftui/layout/LazyRowsLayout.hpp"

namespace platform::swiftui {

// LazyVGrid: its children in rows of its columns, row after row `spacing` apart, each row as high
// as its highest cell. Each cell is offered its column's width and aligned in its cell by its
// column's alignment (the grid's alignment when the column has none, centred vertically); the
// columns are aligned in the offered width by the grid's alignment. Rows are built only where
// visible, like a lazy stack's.
class LazyGridLayout final : public LazyRowsLayout {
 public:
  static const LazyGridLayout& shared();

 private:
  std::unique_ptr<Rows> rowsFor(const LayoutElement& element, const ProposedSize& proposal,
                                ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
