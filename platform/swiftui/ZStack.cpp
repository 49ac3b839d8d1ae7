/*
 * Evaluates a stack into a node that keeps a copy of the view as its source and the evaluated
 * children in order.
 */
#include "platform/swiftui/ZStack.hpp"

#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/ZStackLayout.hpp"

namespace platform::swiftui {

ViewNode ZStack::makeNode(const EnvironmentValues& environment) const {
  ViewNode node =
      ViewNode::make(typeName(), std::make_shared<const ZStack>(*this), &ZStackLayout::shared());
  node.children = ViewNode::evaluateAll(children_, environment);
  return node;
}

}  // namespace platform::swiftui
