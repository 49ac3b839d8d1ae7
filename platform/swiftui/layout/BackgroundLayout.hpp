#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// background and overlay: the modifier's view offered the content's size and aligned on it,
// behind or in front.
class BackgroundLayout final : public LayoutKind {
 public:
  static const BackgroundLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
