#pragma once

#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// A view that shows nothing and takes no space.
class EmptyView final : public ViewBase<EmptyView> {
 public:
  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "EmptyView"; }
};

}  // namespace platform::swiftui
