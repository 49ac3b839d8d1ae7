#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// aspectRatio: the content offered the largest size of the ratio that fits the proposal (fit)
// or the smallest that covers it (fill), and centred.
class RatioLayout final : public LayoutKind {
 public:
  static const RatioLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
};

}  // namespace platform::swiftui
