#pragma once

#include "Corvane/swiftui/Shimmer.hpp"
#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/ModifiableView.hpp"

namespace corvane {

// The view with Shimmer(animation, gradient, bandSize, mode) applied when `active`; the view
// itself, unchanged, when not. Defaults: the modifier's default gradient, a band of
// 0.3 and the mask mode. (Shimmer::defaultAnimation() is the modifier's own sweep.)
platform::swiftui::AnyView shimmering(
    const platform::swiftui::ModifiableView& view, bool active,
    const platform::swiftui::Animation& animation,
    const platform::swiftui::Gradient& gradient = Shimmer::defaultGradient(), double bandSize = 0.3,
    Shimmer::Mode mode = Shimmer::Mode::mask());

// The view with a linear sweep of `duration` seconds after `delay` seconds, repeated for ever
// (back and forth when `bounce`), of the default gradient with a band of 0.3 masking the view;
// the view itself when not `active`. Defaults: active, 1.5 s, no bounce, no delay.
platform::swiftui::AnyView shimmering(const platform::swiftui::ModifiableView& view,
                                      bool active = true, double duration = 1.5,
                                      bool bounce = false, double delay = 0.0);

}  // namespace corvane
