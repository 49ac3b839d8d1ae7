/*
 * Evaluates the modifiers that carry a view of their own: each returns a fresh record holding that
 * view's node and leaves the shared original untouched.
 */
#include "platform/swiftui/NodeModifiers.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewGraph.hpp"

namespace platform::swiftui {

std::shared_ptr<const NodeModifier> LayerModifier::evaluate(
    const std::shared_ptr<const NodeModifier>&, const EnvironmentValues& environment) const {
  auto evaluated = std::make_shared<LayerModifier>(place, view, alignment, ignoresSafeAreaEdges);
  // Stays open while the view is evaluated, so its identities fall under the modifier's name.
  IdentityScope scope(name());
  evaluated->node = view.makeNode(environment);
  return evaluated;
}

std::shared_ptr<const NodeModifier> MaskModifier::evaluate(
    const std::shared_ptr<const NodeModifier>&, const EnvironmentValues& environment) const {
  auto evaluated = std::make_shared<MaskModifier>(mask, alignment);
  IdentityScope scope(name());
  evaluated->node = mask.makeNode(environment);
  return evaluated;
}

}  // namespace platform::swiftui
