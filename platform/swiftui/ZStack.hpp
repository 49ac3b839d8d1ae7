#pragma once

#include <vector>

#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// Places its children on top of one another, later ones in front, aligned by `alignment`; every
// child is offered the stack's whole space.
class ZStack final : public ViewBase<ZStack> {
 public:
  explicit ZStack(std::vector<AnyView> children) : children_(std::move(children)) {}
  ZStack(Alignment alignment, std::vector<AnyView> children)
      : alignment_(alignment), children_(std::move(children)) {}

  Alignment alignment() const { return alignment_; }
  const std::vector<AnyView>& children() const { return children_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "ZStack"; }

 private:
  Alignment alignment_ = Alignment::center();
  std::vector<AnyView> children_;
};

}  // namespace platform::swiftui
