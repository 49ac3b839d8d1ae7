/*
 * Evaluates a lazy stack to a node carrying a copy of the view and its layout.
 */
#include "platform/swiftui/LazyVStack.hpp"

#include "platform/swiftui/LazyChildrenBuilder.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/LazyStackLayout.hpp"

namespace platform::swiftui {

ViewNode LazyVStack::makeNode(const EnvironmentValues& environment) const {
  ViewNode node = ViewNode::make(typeName(), std::make_shared<const LazyVStack>(*this),
                                 &LazyStackLayout::shared());
  // Children go into `lazy` as a source built with this environment, not into `children` as nodes.
  node.lazy = makeLazyChildren(children_, environment);
  return node;
}

}  // namespace platform::swiftui
