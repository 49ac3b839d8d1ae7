/*
 * Turns a button into a node laid out by the shared ButtonLayout, with its label as a child that
 * takes the accent colour unless a foreground style is already set.
 */
#include "platform/swiftui/Button.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/ButtonLayout.hpp"

namespace platform::swiftui {

ViewNode Button::makeNode(const EnvironmentValues& environment) const {
  ViewNode node =
      ViewNode::make(typeName(), std::make_shared<const Button>(*this), &ButtonLayout::shared());
  // A copy, so the default style reaches the label only.
  EnvironmentValues labelEnvironment = environment;
  if (!labelEnvironment.foregroundStyle) {
    labelEnvironment.foregroundStyle = environment.resolve(Color::accentColor());
  }
  IdentityScope scope("label");
  node.children.push_back(label_.makeNode(labelEnvironment));
  return node;
}

}  // namespace platform::swiftui
