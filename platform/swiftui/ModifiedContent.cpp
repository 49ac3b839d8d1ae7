/*
 * Evaluates a view wrapped in one modifier: the modifier edits a copy of the environment, the
 * content is evaluated in that copy, and the evaluated modifier is appended to the content's node.
 */
#include "platform/swiftui/ModifiedContent.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

ViewNode ModifiedContent::makeNode(const EnvironmentValues& environment) const {
  EnvironmentValues inner = environment;
  modifier_->applyTo(inner);
  ViewNode node = content_.makeNode(inner);
  if (inner.layoutDirection != environment.layoutDirection) {
    node.modifiers.push_back(std::make_shared<LayoutDirectionModifier>(inner.layoutDirection));
  }
  // Given the outer environment, so the modifier's own change does not reach a view it carries.
  node.modifiers.push_back(modifier_->evaluate(modifier_, environment));
  return node;
}

}  // namespace platform::swiftui
