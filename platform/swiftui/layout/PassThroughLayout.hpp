#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// A modifier that changes nothing in layout (environment changes, titles, appear actions,
// animations): the content in the same place.
class PassThroughLayout final : public LayoutKind {
 public:
  static const PassThroughLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
