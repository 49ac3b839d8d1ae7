#pragma once

#include <memory>
#include <vector>

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/ViewNode.hpp"

namespace platform::swiftui {

// The children of a lazy stack or grid, flattened (a ForEach gives one child per element) and
// built one at a time in the identity and environment of the container, with the state of the
// graph that evaluated it.
std::shared_ptr<const LazyChildren> makeLazyChildren(const std::vector<AnyView>& children,
                                                     const EnvironmentValues& environment);

}  // namespace platform::swiftui
