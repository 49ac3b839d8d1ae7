#pragma once

#include <optional>
#include <vector>

#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// Places its children one below the other, aligned across by `alignment`, `spacing` points apart
// (the platform's default, 8, when unset). Space along the axis is shared among the children from
// the least flexible to the most (spacers last), each taking what it needs of an equal share of
// what is left. ForEach children contribute one child per element.
class VStack final : public ViewBase<VStack> {
 public:
  static constexpr double kDefaultSpacing = 8;

  explicit VStack(std::vector<AnyView> children) : children_(std::move(children)) {}
  VStack(HorizontalAlignment alignment, std::optional<double> spacing,
         std::vector<AnyView> children)
      : alignment_(alignment), spacing_(spacing), children_(std::move(children)) {}

  HorizontalAlignment alignment() const { return alignment_; }
  double spacing() const { return spacing_.value_or(kDefaultSpacing); }
  const std::vector<AnyView>& children() const { return children_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "VStack"; }

 private:
  HorizontalAlignment alignment_ = HorizontalAlignment::center;
  std::optional<double> spacing_;
  std::vector<AnyView> children_;
};

}  // namespace platform::swiftui
