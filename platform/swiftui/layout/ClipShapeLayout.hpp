#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// clipShape: the content drawn and touched only inside the shape.
class ClipShapeLayout final : public LayoutKind {
 public:
  static const ClipShapeLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
  bool admitsTouch(const PlacedView& placed, CGPoint point) const override;
};

}  // namespace platform::swiftui
