/*
 * Produces a childless node from a copy of the view, ignoring the environment.
 */
#include "platform/swiftui/EmptyView.hpp"

#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

ViewNode EmptyView::makeNode(const EnvironmentValues&) const {
  return ViewNode::make(typeName(), std::make_shared<const EmptyView>(*this));
}

}  // namespace platform::swiftui
