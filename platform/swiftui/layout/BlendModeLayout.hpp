#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// blendMode: the content composited with what is beneath by the mode.
class BlendModeLayout final : public LayoutKind {
 public:
  static const BlendModeLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
};

}  // namespace platform::swiftui
