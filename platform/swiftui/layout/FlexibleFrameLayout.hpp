#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// frame(minWidth:...maxHeight:alignment:): the proposal held within the bounds; the content is
// aligned inside.
class FlexibleFrameLayout final : public LayoutKind {
 public:
  static const FlexibleFrameLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
