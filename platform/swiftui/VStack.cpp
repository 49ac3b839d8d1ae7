/*
 * Builds the stack's node from a shared copy of the view and the vertical stack layout, then
 * evaluates its children into it.
 */
#include "platform/swiftui/VStack.hpp"

#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/StackLayout.hpp"

namespace platform::swiftui {

ViewNode VStack::makeNode(const EnvironmentValues& environment) const {
  ViewNode node =
      ViewNode::make(typeName(), std::make_shared<const VStack>(*this), &StackLayout::vertical());
  node.children = ViewNode::evaluateAll(children_, environment);
  return node;
}

}  // namespace platform::swiftui
