#include "platform/swiftui/EmptyView.hpp"

#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

ViewNode EmptyView::makeNode(const EnvironmentValues&) const {
  ViewNode node;
  node.kind = typeName();
  node.source = std::make_shared<const EmptyView>(*this);
  return node;
}

}  // namespace platform::swiftui
