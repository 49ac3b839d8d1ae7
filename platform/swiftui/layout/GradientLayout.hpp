#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// A linear gradient: takes what it is offered and fills it, its points in unit coordinates of
// its frame.
class GradientLayout final : public LayoutKind {
 public:
  static const GradientLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
};

}  // namespace platform::swiftui
