/*
 * Computes a gradient's stops and the repeating animation that moves them, reading its inputs
 * through the adopter's getters and keeping no state of its own.
 */
#include "Corvane/controls/ShimmerEffect.hpp"

#include <vector>

#include "platform/quartz/CAAnimationGroup.hpp"
#include "platform/quartz/CABasicAnimation.hpp"

namespace corvane {

using platform::CAAnimationGroup;
using platform::CABasicAnimation;
using platform::CAMediaTimingFunction;

void ShimmerEffect::addShimmerAnimation() {
  const auto& layer = gradientLayer();
  if (!layer) return;
  double r = gradientHighlightRatio();
  double d = animationDuration();
  double p = animationDelay();
  // With r = 0.3 the stops run from -0.3, -0.15, 0 to 1, 1.15, 1.3. The axis spans x = -0.3 to
  // 1.3, so location 0 lies left of the layer and location 1 right of it, and the band is out of
  // sight at both ends.
  std::vector<double> startStops{-r, -r * 0.5, 0};
  std::vector<double> endStops{1, 1 + r * 0.5, 1 + r};

  layer->setStartPoint({-r, 0.5});
  layer->setEndPoint({1 + r, 0.5});
  layer->setLocations(startStops);
  layer->setColors(
      {gradientTint().CGColor(), gradientHighlight().CGColor(), gradientTint().CGColor()});

  auto sweep = CABasicAnimation::animationWithKeyPath("locations");
  sweep->setFromValue(startStops);
  sweep->setToValue(endStops);
  sweep->setDuration(d);
  sweep->setTimingFunction(
      CAMediaTimingFunction::functionWithName(platform::kCAMediaTimingFunctionEaseInEaseOut));

  // The group outlasts the sweep by the delay: for those seconds the layer shows its own stops,
  // which leave the band beyond the left edge.
  auto group = CAAnimationGroup::animation();
  // A 5-second sweep with a delay of 2 repeats every 7 seconds.
  group->setDuration(d + p);
  group->setRepeatCount(platform::kCAAnimationRepeatForever);
  group->setAnimations({sweep});

  layer->removeAnimationForKey(kAnimationKey);
  layer->addAnimation(group, kAnimationKey);
}

}  // namespace corvane
