/*
 * Turns the stack into a node holding a copy of it, with every child handed to evaluation
 * immediately rather than lazily.
 */
#include "platform/swiftui/HStack.hpp"

#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

ViewNode HStack::makeNode(const EnvironmentValues& environment) const {
  ViewNode node = ViewNode::make(typeName(), std::make_shared<const HStack>(*this));
  node.children = ViewNode::evaluateAll(children_, environment);
  return node;
}

}  // namespace platform::swiftui
