#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// offset: the content drawn and hit-tested moved (the x towards trailing), its layout unchanged.
class OffsetLayout final : public LayoutKind {
 public:
  static const OffsetLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
