#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// Where the layout direction changes: the content is placed in the new direction.
class DirectionLayout final : public LayoutKind {
 public:
  static const DirectionLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  LayoutDirection directionForChildren(const LayoutElement& element,
                                       LayoutDirection outside) const override;
};

}  // namespace platform::swiftui
