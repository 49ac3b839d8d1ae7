#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// frame(width:height:alignment:): a given side is exactly that long, an absent one the
// content's; the content is aligned inside.
class FixedFrameLayout final : public LayoutKind {
 public:
  static const FixedFrameLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
