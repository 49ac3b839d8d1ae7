/*
 * Wraps a copy of the view in a node with the shared empty layout and adds no children.
 */
#include "platform/swiftui/EmptyView.hpp"

#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/EmptyLayout.hpp"

namespace platform::swiftui {

ViewNode EmptyView::makeNode(const EnvironmentValues&) const {
  return ViewNode::make(typeName(), std::make_shared<const EmptyView>(*this),
                        &EmptyLayout::shared());
}

}  // namespace platform::swiftui
