#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// EmptyView: no size, nothing drawn, no place in a stack.
class EmptyLayout final : public LayoutKind {
 public:
  static const EmptyLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  bool isEmpty() const override { return true; }
};

}  // namespace platform::swiftui
