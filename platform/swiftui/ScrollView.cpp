/*
 * Evaluates a scroll view to a node with its content's node added as a child.
 */
#include "platform/swiftui/ScrollView.hpp"

#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/ScrollViewLayout.hpp"

namespace platform::swiftui {

ViewNode ScrollView::makeNode(const EnvironmentValues& environment) const {
  ViewNode node = ViewNode::make(typeName(), std::make_shared<const ScrollView>(*this),
                                 &ScrollViewLayout::shared());
  // Opened before the content is evaluated and held until return, so the content is made within
  // this scope.
  IdentityScope scope("content");
  node.children.push_back(content_.makeNode(environment));
  return node;
}

}  // namespace platform::swiftui
