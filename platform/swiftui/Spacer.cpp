/*
 * Evaluates a spacer into a node holding a copy of it, whatever the environment.
 */
#include "platform/swiftui/Spacer.hpp"

#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

ViewNode Spacer::makeNode(const EnvironmentValues&) const {
  return ViewNode::make(typeName(), std::make_shared<const Spacer>(*this));
}

}  // namespace platform::swiftui
