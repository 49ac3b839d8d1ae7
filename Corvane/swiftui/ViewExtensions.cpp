/*
 * Both overloads end in one call that wraps the erased view in a Shimmer, or returns it untouched
 * when inactive.
 */
#include "Corvane/swiftui/ViewExtensions.hpp"

#include "platform/swiftui/ViewModifier.hpp"

namespace corvane {

namespace ui = platform::swiftui;

ui::AnyView shimmering(const ui::ModifiableView& view, bool active, const ui::Animation& animation,
                       const ui::Gradient& gradient, double bandSize, Shimmer::Mode mode) {
  if (!active) return view.erased();
  return ui::applyModifier(view.erased(), Shimmer(animation, gradient, bandSize, mode));
}

ui::AnyView shimmering(const ui::ModifiableView& view, bool active, double duration, bool bounce,
                       double delay) {
  // Delay is applied before repeatForever, so it belongs to the repeated animation; bounce is
  // passed as the repeat's reversing flag.
  return shimmering(view, active,
                    ui::Animation::linear(duration).delay(delay).repeatForever(bounce),
                    Shimmer::defaultGradient(), 0.3, Shimmer::Mode::mask());
}

}  // namespace corvane
