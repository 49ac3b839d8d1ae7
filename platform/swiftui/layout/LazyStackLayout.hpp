#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// LazyVStack: rows (its children, a ForEach giving one per element) of their ideal height in the
// offered width, `spacing` apart, aligned across. Only the rows in the visible part are built;
// the height of the others is what was measured for them before, or the average of the rows
// measured so far.
class LazyStackLayout final : public LayoutKind {
 public:
  static const LazyStackLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  std::optional<Arrangement> arrangeVisible(const LayoutElement& element,
                                            const ProposedSize& proposal, const CGRect& visible,
                                            ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
