#pragma once

#include <functional>
#include <optional>

#include "platform/swiftui/Animation.hpp"

namespace platform::swiftui {

// withAnimation(_:_:): runs `body`, and the State changes it makes are animated with `animation`
// at the refresh they cause (every changed frame, opacity and gradient of the tree, as an
// animation modifier would animate them); absent, they show at once.
void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body);
// The same with the default animation.
void withAnimation(const std::function<void()>& body);

// The animation of the withAnimation body running on this thread (absent outside one).
std::optional<Animation> currentTransactionAnimation();

}  // namespace platform::swiftui
