#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// ZStack: its children on top of one another, aligned in the union of their sizes.
class ZStackLayout final : public LayoutKind {
 public:
  static const ZStackLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
