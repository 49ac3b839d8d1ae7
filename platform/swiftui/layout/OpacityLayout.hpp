#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// opacity: the content composited at the (presented) opacity.
class OpacityLayout final : public LayoutKind {
 public:
  static const OpacityLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
};

}  // namespace platform::swiftui
