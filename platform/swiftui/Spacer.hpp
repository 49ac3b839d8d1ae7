#pragma once

#include <optional>

#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// Flexible space: in a stack it takes what the other children leave, at least its minimum length
// (the platform's default, 8 points, when none is given) along the stack's axis.
class Spacer final : public ViewBase<Spacer> {
 public:
  static constexpr double kDefaultMinLength = 8;

  explicit Spacer(std::optional<double> minLength = std::nullopt) : minLength_(minLength) {}
  double minLength() const { return minLength_.value_or(kDefaultMinLength); }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "Spacer"; }

 private:
  std::optional<double> minLength_;
};

}  // namespace platform::swiftui
