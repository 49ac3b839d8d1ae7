#pragma once

#include "platform/swiftui/layout/LazyRowsLayout.hpp"

namespace platform::swiftui {

// LazyVStack: rows (its children, a ForEach giving one per element) of their ideal height in the
// offered width, `spacing` apart, aligned across. Only the rows in the visible part are built;
// the height of the others is what was measured for them before, or the average of the rows
// measured so far.
class LazyStackLayout final : public LazyRowsLayout {
 public:
  static const LazyStackLayout& shared();

 private:
  std::unique_ptr<Rows> rowsFor(const LayoutElement& element, const ProposedSize& proposal,
                                ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
