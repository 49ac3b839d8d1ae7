#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// padding: the content offered the space less the insets, and placed inside them.
class PaddingLayout final : public LayoutKind {
 public:
  static const PaddingLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
