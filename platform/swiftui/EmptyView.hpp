#pragma once

#include "platform/swiftui/View.hpp"

namespace platform::swiftui {

// A view that shows nothing and takes no space.
class EmptyView final : public View {
 public:
  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "EmptyView"; }
};

}  // namespace platform::swiftui
