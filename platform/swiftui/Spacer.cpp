/*
 * Evaluates a spacer into a node that holds its own copy, measured by the one shared SpacerLayout.
 */
#include "platform/swiftui/Spacer.hpp"

#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/SpacerLayout.hpp"

namespace platform::swiftui {

ViewNode Spacer::makeNode(const EnvironmentValues&) const {
  return ViewNode::make(typeName(), std::make_shared<const Spacer>(*this), &SpacerLayout::shared());
}

}  // namespace platform::swiftui
