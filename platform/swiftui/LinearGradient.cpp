/*
 * Spreads plain colours into gradient stops, and evaluates a gradient to a node whose colours are
 * already resolved.
 */
#include "platform/swiftui/LinearGradient.hpp"

#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/GradientLayout.hpp"

namespace platform::swiftui {

Gradient::Gradient(const std::vector<Color>& colors) {
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Three colours get 0, 0.5 and 1; a lone colour gets 0, which avoids dividing zero by zero.
    double location = colors.size() > 1 ? static_cast<double>(i) / (colors.size() - 1) : 0;
    stops.push_back({colors[i], location});
  }
}

ViewNode LinearGradient::makeNode(const EnvironmentValues& environment) const {
  auto resolved = std::make_shared<LinearGradient>(*this);
  // Resolves in the copy, because this view is const and can be evaluated again under another
  // environment.
  for (auto& stop : resolved->gradient_.stops) stop.color = environment.resolve(stop.color);
  return ViewNode::make(typeName(), std::move(resolved), &GradientLayout::shared());
}

}  // namespace platform::swiftui
