#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// A button: its label, exactly; a tap inside the label's frame presses it.
class ButtonLayout final : public LayoutKind {
 public:
  static const ButtonLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  bool isButton() const override { return true; }
};

}  // namespace platform::swiftui
