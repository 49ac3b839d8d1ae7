#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// A spacer: at least its minimum length along the enclosing stack's axis (both axes outside a
// stack), growing to what it is offered; nothing across.
class SpacerLayout final : public LayoutKind {
 public:
  static const SpacerLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  bool isSpacer() const override { return true; }
};

}  // namespace platform::swiftui
