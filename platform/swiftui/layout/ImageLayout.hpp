#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// Image: a symbol the size of its font, a bitmap at its own size, or a resizable bitmap taking
// what it is offered.
class ImageLayout final : public LayoutKind {
 public:
  static const ImageLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
};

}  // namespace platform::swiftui
