/*
 * Pairs a copy of the stack with the shared horizontal layout, then evaluates the children in the
 * environment it received, unchanged.
 */
#include "platform/swiftui/HStack.hpp"

#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/StackLayout.hpp"

namespace platform::swiftui {

ViewNode HStack::makeNode(const EnvironmentValues& environment) const {
  ViewNode node =
      ViewNode::make(typeName(), std::make_shared<const HStack>(*this), &StackLayout::horizontal());
  node.children = ViewNode::evaluateAll(children_, environment);
  return node;
}

}  // namespace platform::swiftui
